// The slides that show results: charts and the test report.
#include "parts.h"
#include "pictures.h"

// 304: throughput bars per client count.
void draw_throughput_slide(QPainter& p, const QRect& r) {
    // The figures in the status cells are typed by hand, so they must agree with the bar data
    // below: 1940 is the sixth value and 24 the sixth category.
    const QRect page = chart_window(p, r, "Results - RUN0014.RES", "Throughput by number of clients",
                                    "Server FS1, script OFFICE.SCR, five minutes per step",
                                    {{"7 steps", 80}, {"Peak 1940 KB/s at 24 clients", 0}});
    Plot plot;
    // Margins of 64 pixels on the left, 28 on the right (92 - 64), 30 above and 42 below (72 - 30)
    // stay free around the plot.
    plot.area = QRect(page.left() + 64, page.top() + 30, page.width() - 92, page.height() - 72);
    // The x axis has a title but no numeric range, because the bars are placed by category and not
    // by value.
    plot.x = {0, 0, 0, "Number of clients"};
    // The scale must reach past the largest bar; 2500 leaves room above the peak of 1940.
    plot.y = {0, 2500, 500, "KB/s"};
    plot.categories = {"1", "2", "4", "8", "16", "24", "32"};
    draw_plot_frame(p, plot);
    // Values match the categories by position, seven of each, so a client step has to be added to
    // or removed from both lists.
    draw_bars(p, plot, {{310, 590, 1040, 1620, 1890, 1940, 1870}}, {vga::BLUE}, true);
}

// 306: utilisation (left axis) against response time (right axis).
void draw_utilisation_slide(QPainter& p, const QRect& r) {
    // The 37 clients in the status cell follow from the response series below: 140 ms at 35
    // clients and 290 ms at 40 give 140 + 150 * 2/5 = 200 ms at 37.
    const QRect page = chart_window(p, r, "Results - RUN0015.RES", "Server utilisation against response time",
                                    "Server FS1, script MAILHVY.SCR",
                                    {{"9 steps", 80}, {"Response limit 200 ms reached at 37 clients", 0}});
    // These colours are repeated by hand in the three draw_line_series calls, so a change here
    // must be made there too.
    draw_legend(p, QPoint(page.right() - 10, page.top() - 40),
                {{"CPU %", vga::RED}, {"Disk %", vga::GREEN}, {"Response ms", vga::BLUE}});
    Plot plot;
    // Both side margins are 56 pixels, since this plot carries a scale on the right as well as on
    // the left.
    plot.area = QRect(page.left() + 56, page.top() + 30, page.width() - 112, page.height() - 72);
    plot.x = {0, 40, 5, "Number of clients"};
    plot.y = {0, 100, 20, "Utilisation %"};
    // Steps of 60 up to 300 give five intervals, the same as steps of 20 up to 100, so the ticks
    // of both axes fall at the same heights.
    plot.y2 = Axis{0, 300, 60, "Response time ms"};
    draw_plot_frame(p, plot);

    const std::vector<double> clients = {1, 5, 10, 15, 20, 25, 30, 35, 40};
    // Pairs each value with the client count at the same index. The loop runs to the length of
    // values, so a series may not hold more entries than clients, which has nine.
    const auto series = [&](const std::vector<double>& values) {
        std::vector<QPointF> points;
        for (size_t i = 0; i < values.size(); ++i) points.emplace_back(clients[i], values[i]);
        return points;
    };
    draw_line_series(p, plot, plot.y, series({8, 22, 38, 52, 65, 76, 85, 92, 96}), vga::RED, Marker::square);
    draw_line_series(p, plot, plot.y, series({5, 15, 27, 37, 46, 55, 61, 66, 69}), vga::GREEN, Marker::diamond);
    // Response times are scaled by the right axis, so y2 must have been set before it is
    // dereferenced here. Against the left axis, 140 and 290 would lie beyond its maximum of 100.
    draw_line_series(p, plot, *plot.y2, series({12, 14, 17, 21, 27, 38, 65, 140, 290}), vga::BLUE, Marker::triangle);
}

// 307: the per-test report of one run.
void draw_report_slide(QPainter& p, const QRect& r) {
    const QRect page = chart_window(p, r, "Report - RUN0014.RES", "Test report: Nightly baseline",
                                    "Server FS1, 16 clients, 12 March 1996 22:00",
                                    {{"Page 1 of 6", 90}, {"Limit: 200 ms maximum response", 0}});
    const QRect area = page.adjusted(10, 0, -10, 0);
    // The test name takes what the fixed columns leave: 52 + 56 + 58 + 58 + 60 = 284. Changing a
    // column width means changing that sum as well.
    const std::vector<Column> columns = {{"Test", area.width() - 284},   {"Ops/s", 52, Qt::AlignRight},
                                         {"KB/s", 56, Qt::AlignRight},   {"Avg ms", 58, Qt::AlignRight},
                                         {"Max ms", 58, Qt::AlignRight}, {"Result", 60, Qt::AlignHCenter}};
    // PASS and FAIL are typed in, not computed. They follow the 200 ms limit in the status bar,
    // applied to the Max ms column: 198 passes, while 240 and 520 fail.
    const std::vector<QStringList> rows = {
        {"001 Seq. read 4 KB", "412", "1648", "9.7", "41", "PASS"},
        {"002 Seq. read 64 KB", "58", "3712", "68.2", "190", "PASS"},
        {"003 Random read 4 KB", "301", "1204", "13.3", "88", "PASS"},
        {"005 Seq. write 4 KB", "260", "1040", "15.4", "97", "PASS"},
        {"007 Random write 4 KB", "188", "752", "21.3", "240", "FAIL"},
        {"009 Open and close", "145", "-", "27.6", "130", "PASS"},
        {"012 Record locking", "96", "384", "41.7", "520", "FAIL"},
        {"013 Database update", "120", "480", "33.3", "180", "PASS"},
        {"014 Copy 10 MB file", "4", "2890", "171.5", "198", "PASS"},
    };
    TableStyle style;
    style.grid_lines = true;
    // Column 5 is Result, and row indexes the data rows without the header. The lambda holds rows
    // by reference, so rows has to outlive the draw_table call.
    style.colour = [&](int row, int column) {
        if (column != 5) return vga::BLACK;
        return rows[row][5] == "PASS" ? vga::GREEN : vga::RED;
    };
    style.bold = [](int, int column) { return column == 5; };
    // One row is added for the header, so the nine tests need a height of ten rows.
    const QRect table(area.left(), area.top(), area.width(), style.row_height * int(rows.size() + 1));
    draw_table(p, table, columns, rows, style);
    // The frame is drawn one pixel outside the table, so it does not cover the edge of the cells.
    outline(p, table.adjusted(-1, -1, 1, 1), vga::GREY);

    // The totals are fixed text and have to be kept in step with the rows above. Placing the line
    // from table.bottom() lets it move down when rows are added.
    text(p, QRect(area.left(), table.bottom() + 8, area.width(), 16), "9 tests run: 7 passed, 2 failed.",
         sans(12, true), vga::BLACK);
}

// 308: two servers under the same workloads.
void draw_comparison_slide(QPainter& p, const QRect& r) {
    // The claim in the second status cell rests on the data below, where each FS-BRAVO value is
    // larger than its FS-ALPHA partner; the closest pair is 2480 against 2650 for Copy.
    const QRect page = chart_window(p, r, "Results - Compare", "Throughput by workload: FS-ALPHA and FS-BRAVO",
                                    "16 clients, same scripts on both servers",
                                    {{"2 servers", 80}, {"FS-BRAVO faster in all five workloads", 0}});
    // The legend lies inside the page here, so the plot below starts 36 pixels down instead of the
    // 30 used on the other charts.
    draw_legend(p, QPoint(page.right() - 10, page.top() + 4), {{"FS-ALPHA", vga::RED}, {"FS-BRAVO", vga::BLUE}});
    Plot plot;
    plot.area = QRect(page.left() + 64, page.top() + 36, page.width() - 92, page.height() - 78);
    plot.x = {0, 0, 0, "Workload script"};
    plot.y = {0, 3000, 500, "KB/s"};
    plot.categories = {"Office", "Mail", "Database", "CAD", "Copy"};
    draw_plot_frame(p, plot);
    // The outer list holds one series per server, and the colours go by the same order: red for
    // FS-ALPHA, blue for FS-BRAVO, as in the legend. Each series needs five values, one per
    // workload.
    draw_bars(p, plot, {{1420, 980, 760, 1710, 2480}, {1890, 1350, 1240, 1980, 2650}}, {vga::RED, vga::BLUE}, false);
}
