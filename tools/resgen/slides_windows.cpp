// The slides that show the program at work: the console, the test
// catalogue, the script editor and the scheduler.
#include <QFontMetrics>

#include "parts.h"
#include "pictures.h"

namespace {

// One line of script, coloured the way the editor shows it.
void draw_script_line(QPainter& p, QPoint top_left, int height, const QString& line, bool selected) {
    const QFont plain = mono(12);
    // One character width serves as the grid for the whole line. Words are placed by column
    // number, which relies on the font being monospaced.
    const int char_width = QFontMetrics(plain).horizontalAdvance(QLatin1Char('M'));
    // Matching is exact and in upper case, so a command in lower case would be drawn as plain
    // text.
    static const QStringList commands = {"OPEN",   "READ",  "WRITE", "SEEK",    "LOCK",
                                         "UNLOCK", "CLOSE", "LOOP",  "ENDLOOP", "WAIT"};
    // The trimmed copy serves only to detect a comment. The untrimmed line is split below, as its
    // leading spaces carry the indentation.
    const QString trimmed = line.trimmed();
    const bool comment = trimmed.startsWith(';');

    int column = 0;
    bool first = true;
    // Splitting at single spaces yields an empty string for each extra space, and these still
    // advance the column. In "  OPEN    F:\MAIL" two empty strings put OPEN at column 2, and three
    // more put the path at column 10.
    for (const QString& word : line.split(' ')) {
        if (!word.isEmpty()) {
            QColor colour = vga::BLACK;
            bool bold = false;
            // The order of the tests matters: a comment is green throughout, even where it
            // contains digits or command names. Otherwise only the first word can be a command, so
            // "READ    2048 BYTES" gives bold navy, maroon and black.
            if (comment) {
                colour = vga::GREEN;
            } else if (first && commands.contains(word)) {
                colour = vga::NAVY;
                bold = true;
            } else if (word.front().isDigit()) {
                colour = vga::MAROON;
            }
            // Comes after the syntax colours to override them, since navy commands would vanish on
            // the navy selection bar that the caller has already filled. Bold is kept.
            if (selected) colour = vga::WHITE;
            const QRect box(top_left.x() + column * char_width, top_left.y(), word.size() * char_width + 1, height);
            text(p, box, word, mono(12, bold), colour);
            first = false;
        }
        // The extra 1 stands for the space that split removed.
        column += word.size() + 1;
    }
}

// A labelled, sunken edit field as dialogs have them.
void labelled_field(QPainter& p, const QRect& row, int label_width, const QString& label, const QString& value) {
    text(p, QRect(row.left(), row.top(), label_width, row.height()), label, sans(12), vga::BLACK);
    // The field takes the width that the label leaves, so rows with the same label_width have
    // their fields aligned.
    const QRect field =
        sunken_field(p, QRect(row.left() + label_width, row.top(), row.width() - label_width, row.height()));
    text(p, field.adjusted(3, 0, -2, 0), value, sans(12), vga::BLACK);
}

// Draws a fixed month, March 1996, with weeks starting on Monday. It needs 18 pixels for the day
// names, 3 for the gap and five weeks of 18, or 111 in height.
void draw_calendar(QPainter& p, const QRect& r) {
    const QStringList days = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // Integer division can leave up to 6 pixels unused on the right; the rule under the day names
    // therefore ends at 7 * cell_w and not at the edge of r.
    const int cell_w = r.width() / 7;
    const int cell_h = 18;
    for (int c = 0; c < 7; ++c)
        text(p, QRect(r.left() + c * cell_w, r.top(), cell_w, cell_h), days[c], sans(12, true), vga::BLACK,
             Qt::AlignCenter);
    hline(p, r.left(), r.left() + 7 * cell_w - 1, r.top() + cell_h, vga::GREY);

    // March 1996 begins on a Friday.
    const int first_column = 4;
    const int today = 11;
    for (int day = 1; day <= 31; ++day) {
        // Slots count cells from the Monday of the first week. Day 11 gives slot 14, so column 0
        // of row 2, a Monday; day 31 gives slot 34, the Sunday of row 4.
        const int slot = first_column + day - 1;
        const QRect cell(r.left() + (slot % 7) * cell_w, r.top() + cell_h + 3 + (slot / 7) * cell_h, cell_w, cell_h);
        // These six days must match the runs that draw_scheduler_slide passes to the timeline,
        // Monday 11 to Saturday 16.
        const bool has_run = day >= 11 && day <= 16;
        QColor colour = slot % 7 >= 5 ? vga::MAROON : vga::BLACK;
        // Tested before has_run because the 11th is both; in the other order it would be marked as
        // an ordinary run day.
        if (day == today) {
            p.fillRect(cell.adjusted(1, 0, -1, 0), vga::NAVY);
            colour = vga::WHITE;
        } else if (has_run) {
            p.fillRect(cell.adjusted(1, 0, -1, 0), vga::AQUA);
        }
        text(p, cell, QString::number(day), sans(12, has_run), colour, Qt::AlignCenter);
    }
}

// Counting hours from 18:00 keeps end greater than start when a run passes midnight: 4 to 8.5 is
// 22:00 to 02:30. A run belongs to the day on which its evening falls. The scheduler fills the
// fields by position, so their order matters.
struct Run {
    int day;            // 0 = Monday
    double start, end;  // hours after 18:00
    QString name;
    QColor colour;
};

// Draws one row per day and one block per run. Nothing is clipped or checked here, so day must lie
// in 0 to 6 and the hours in 0 to 12. Where blocks overlap, the later one in runs covers the
// earlier.
void draw_timeline(QPainter& p, const QRect& r, const std::vector<Run>& runs) {
    const QStringList days = {"Mon 11", "Tue 12", "Wed 13", "Thu 14", "Fri 15", "Sat 16", "Sun 17"};
    const int label_width = 52;
    const int hours = 12;
    const int header_height = 17;
    const int row_height = (r.height() - header_height) / 7;
    // Room on the right for the last hour label, centred on the edge.
    const QRect grid(r.left() + label_width, r.top() + header_height, r.width() - label_width - 14, row_height * 7 + 4);
    const QRect field = sunken_field(p, grid);
    // Maps hours to pixels so that hour 0 is the first column of the field and hour 12 the last,
    // hence the width minus 1. In a field 241 pixels wide an hour takes 20 pixels, and 8.5 lies
    // 170 from the left.
    const auto x_at = [&](double h) { return field.left() + qRound(h * (field.width() - 1) / hours); };

    for (int h = 0; h <= hours; h += 2) {
        const int x = x_at(h);
        // The remainder carries the clock past midnight: h = 6 gives 24 % 24, shown as 00:00, and
        // h = 12 gives 06:00.
        const QString label = QStringLiteral("%1:00").arg((18 + h) % 24, 2, 10, QChar('0'));
        text(p, QRect(x - 20, r.top(), 40, header_height - 2), label, sans(11), vga::BLACK, Qt::AlignCenter);
        // The first and last hours get no line, as they coincide with the edges of the field.
        if (h > 0 && h < hours) vline(p, x, field.top(), field.bottom(), vga::SILVER);
    }
    for (int d = 0; d < 7; ++d) {
        const int y = field.top() + d * row_height;
        text(p, QRect(r.left(), y, label_width - 4, row_height), days[d], sans(12), vga::BLACK);
        if (d > 0) hline(p, field.left(), field.right(), y, vga::SILVER);
    }
    for (const Run& run : runs) {
        // Built from two corner points, so the left and right edges fall exactly on the start and
        // end times. The 3 pixels above and below keep the block off the day lines.
        const QRect block(QPoint(x_at(run.start), field.top() + run.day * row_height + 3),
                          QPoint(x_at(run.end), field.top() + (run.day + 1) * row_height - 3));
        p.fillRect(block, run.colour);
        outline(p, block, vga::BLACK);
        text(p, block.adjusted(4, 0, -2, 0), run.name, sans(11, true), vga::WHITE);
    }
}

}  // namespace

// 300: the console, scripts on the left driving workstations on the right.
void draw_console_slide(QPainter& p, const QRect& r) {
    QRect client = draw_window(p, r, "Tarvex Console - OFFICE.SET", {"File", "Edit", "Run", "Scripts", "View", "Help"});
    // status_bar returns the area that remains above the bar, so client must be replaced before
    // anything is laid out from it.
    client = status_bar(p, client, {{"4 clients running", 130}, {"Server: FS1", 110}, {"Elapsed 00:12:45", 0}});

    const QRect left(client.left() + 8, client.top() + 6, 150, client.height() - 12);
    text(p, QRect(left.left(), left.top(), left.width(), 16), "Workload scripts:", sans(12), vga::BLACK);
    // 18 pixels go to the caption and 32 to the buttons, which leaves a gap of 7 between the list
    // and the 25 pixel buttons.
    const QRect list_frame(left.left(), left.top() + 18, left.width(), left.height() - 18 - 32);
    TableStyle list_style;
    list_style.header = false;
    list_style.row_height = 17;
    // Rows count from 0, so this marks OFFICE.SCR.
    list_style.selected_row = 0;
    draw_table(p, sunken_field(p, list_frame), {{"", 0}},
               {{"OFFICE.SCR"},
                {"MAILHVY.SCR"},
                {"DBASE.SCR"},
                {"CADLOAD.SCR"},
                {"COPYBIG.SCR"},
                {"RANDIO.SCR"},
                {"PAYROLL.SCR"},
                {"BACKUP.SCR"}},
               list_style);
    button(p, QRect(left.left(), left.bottom() - 24, 72, 25), "Start", true);
    // Starting at right() - 71 with a width of 72 puts the button flush with the right edge of the
    // list.
    button(p, QRect(left.right() - 71, left.bottom() - 24, 72, 25), "Stop");

    // Subtracting 19 leaves 8 pixels free at the right of the window, the same as at the left of
    // the script list.
    const QRect net = group_box(
        p, QRect(left.right() + 12, client.top() + 2, client.right() - left.right() - 19, client.height() - 6),
        "Test network");
    // Server at the top, a cable below it, workstations hanging off the cable.
    const QRect server(net.center().x() - 20, net.top() + 2, 40, 62);
    draw_server_tower(p, server);
    text(p, QRect(server.right() + 10, server.top() + 14, 100, 16), "FS1", sans(12, true), vga::BLACK);
    text(p, QRect(server.right() + 10, server.top() + 30, 100, 16), "File server", sans(12), vga::BLACK);

    // The cable's height fixes everything below it: the drops, the workstations and their captions
    // are all placed from bus_y.
    const int bus_y = server.bottom() + 16;
    const int stations = 4;
    const int spacing = net.width() / stations;
    // Each station sits in the middle of its share of the width. With 400 pixels the spacing is
    // 100 and the centres are at 50, 150, 250 and 350.
    const int first_x = net.left() + spacing / 2;
    const int last_x = first_x + (stations - 1) * spacing;
    p.fillRect(QRect(server.center().x() - 1, server.bottom() + 1, 3, bus_y - server.bottom()), vga::BLACK);
    // The cable runs from one pixel left of the first centre to one right of the last, so its ends
    // are flush with the outer drops, which are 3 pixels wide.
    p.fillRect(QRect(first_x - 1, bus_y, last_x - first_x + 3, 3), vga::BLACK);

    // Both lists are indexed by station and need an entry for each of the four; the status bar's
    // count of running clients has to agree as well.
    const QStringList names = {"WS01", "WS02", "WS03", "WS04"};
    const QStringList scripts = {"OFFICE", "MAILHVY", "DBASE", "OFFICE"};
    for (int i = 0; i < stations; ++i) {
        const int cx = first_x + i * spacing;
        const QRect station(cx - 26, bus_y + 18, 52, 48);
        // Starts just under the 3 pixel cable and stops on the row above the workstation.
        p.fillRect(QRect(cx - 1, bus_y + 3, 3, station.top() - bus_y - 3), vga::BLACK);
        draw_workstation(p, station);
        text(p, QRect(cx - 40, station.bottom() + 4, 80, 16), names[i], sans(12, true), vga::BLACK, Qt::AlignCenter);
        text(p, QRect(cx - 40, station.bottom() + 20, 80, 16), scripts[i], sans(11), vga::NAVY, Qt::AlignCenter);
    }
}

// 302: the test catalogue, first page of the 87 tests.
void draw_catalogue_slide(QPainter& p, const QRect& r) {
    QRect client = draw_window(p, r, "Tarvex - Test Catalogue", {"File", "Edit", "View", "Run", "Help"});
    client = status_bar(p, client, {{"87 tests", 90}, {"Selected: 004 Random read 64 KB", 0}});
    const QRect field = sunken_field(p, client.adjusted(4, 4, -4, -4));
    const int scroll_width = 16;
    // The thumb shows 14 listed rows out of 87 tests. Writing 14.0 forces a floating-point
    // division; 14 / 87 in integers would be 0.
    scroll_bar_v(p, QRect(field.right() - scroll_width + 1, field.top(), scroll_width, field.height()), 0.0, 14.0 / 87);

    const int number_width = 46;
    const int type_width = 86;
    // The name column takes the rest, so the three columns together exactly fill the table beside
    // the scroll bar.
    const int name_width = field.width() - scroll_width - number_width - type_width;
    TableStyle style;
    style.row_height = 17;
    // Row 3 counted from 0 is test 004, the one named in the status bar.
    style.selected_row = 3;
    draw_table(p, field.adjusted(0, 0, -scroll_width, 0),
               {{"No.", number_width}, {"Test name", name_width}, {"Type", type_width}},
               {{"001", "Sequential read 4 KB", "Read"},
                {"002", "Sequential read 64 KB", "Read"},
                {"003", "Random read 4 KB", "Read"},
                {"004", "Random read 64 KB", "Read"},
                {"005", "Sequential write 4 KB", "Write"},
                {"006", "Sequential write 64 KB", "Write"},
                {"007", "Random write 4 KB", "Write"},
                {"008", "Append to log file", "Write"},
                {"009", "Open and close file", "Directory"},
                {"010", "Create and delete file", "Directory"},
                {"011", "Directory scan, 500 files", "Directory"},
                {"012", "Record lock contention", "Locking"},
                {"013", "Shared database update", "Mixed"},
                {"014", "Copy 10 MB file", "Copy"}},
               style);
}

// 303: the workload script editor.
void draw_editor_slide(QPainter& p, const QRect& r) {
    QRect client = draw_window(p, r, "Script Editor - MAILHVY.SCR", {"File", "Edit", "Search", "Script", "Help"});
    client = status_bar(p, client, {{"Line 7, Col 3", 100}, {"10 commands", 100}, {"Syntax OK", 0}});

    const int side_width = 214;
    // The width leaves a gap of 10 pixels between the editor and the command panel, which is
    // placed from the right edge of the window.
    const QRect editor = sunken_field(
        p, QRect(client.left() + 4, client.top() + 4, client.width() - side_width - 20, client.height() - 8));
    const int gutter = 28;
    p.fillRect(QRect(editor.left(), editor.top(), gutter, editor.height()), vga::SILVER);
    vline(p, editor.left() + gutter, editor.top(), editor.bottom(), vga::GREY);

    const QStringList script = {
        "; Mail client, heavy user",
        "; Reads and updates a shared mailbox",
        "LOOP    200",
        "  OPEN    F:\\MAIL\\INBOX.DAT SHARED",
        "  SEEK    RANDOM 0 4096K",
        "  LOCK    512 BYTES",
        "  READ    2048 BYTES",
        "  WRITE   512 BYTES",
        "  UNLOCK  512 BYTES",
        "  CLOSE",
        "  WAIT    300 MS",
        "ENDLOOP",
    };
    const int selected = 6;
    const int line_height = 17;
    for (int i = 0; i < script.size(); ++i) {
        const int y = editor.top() + 4 + i * line_height;
        // Numbers are right-aligned and end 5 pixels before the gutter's edge, so the units of 9
        // and 10 stand in one column.
        text(p, QRect(editor.left(), y, gutter - 5, line_height), QString::number(i + 1), mono(12), vga::GREY,
             Qt::AlignRight | Qt::AlignVCenter);
        // The bar has to be filled before the text is drawn over it. It starts one pixel past the
        // gutter's edge line, which stays visible.
        if (i == selected)
            p.fillRect(QRect(editor.left() + gutter + 1, y, editor.width() - gutter - 1, line_height), vga::NAVY);
        draw_script_line(p, QPoint(editor.left() + gutter + 6, y), line_height, script[i], i == selected);
    }

    // The selected command's parameters, as the side panel lists them.
    const QRect side(client.right() - side_width - 5, client.top() + 2, side_width, client.height() - 6);
    const QRect inner = group_box(p, side, "Command");
    const QStringList labels = {"Command:", "Size:", "Position:", "Repeat:", "Think time:"};
    // Typed to match the selected line, "READ    2048 BYTES"; selecting another line means
    // changing these as well.
    const QStringList values = {"READ", "2048 bytes", "Current", "1", "0 ms"};
    for (int i = 0; i < labels.size(); ++i)
        labelled_field(p, QRect(inner.left(), inner.top() + 4 + i * 28, inner.width(), 22), 72, labels[i], values[i]);
    const int button_width = 80;
    // Both buttons are placed from the right edge, with Run flush against it and 8 pixels between
    // the two.
    button(p, QRect(inner.right() - 2 * button_width - 7, inner.bottom() - 22, button_width, 23), "Check");
    button(p, QRect(inner.right() - button_width + 1, inner.bottom() - 22, button_width, 23), "Run", true);
}

// 305: overnight test runs on a calendar and a timeline.
void draw_scheduler_slide(QPainter& p, const QRect& r) {
    QRect client = draw_window(p, r, "Tarvex - Scheduler", {"File", "Edit", "Schedule", "View", "Help"});
    // Both cells restate the run list below: it has six entries, and the first starts 4 hours
    // after 18:00 on Monday, which is 22:00.
    client = status_bar(p, client, {{"6 runs this week", 120}, {"Next: Mon 11 Mar 22:00, Baseline", 0}});

    // Shared by the calendar and the timeline so that their boxes end level; the options below are
    // placed from that edge.
    const int top_height = 172;
    const QRect calendar_box(client.left() + 8, client.top() + 4, 206, top_height);
    const QRect month = group_box(p, calendar_box, "March 1996");
    draw_calendar(p, sunken_field(p, month.adjusted(-2, 0, 2, 0)).adjusted(2, 2, -2, 0));

    const QRect timeline_box(calendar_box.right() + 10, client.top() + 4, client.right() - calendar_box.right() - 17,
                             top_height);
    // Each entry gives day, start, end, name and colour. The last one, 5, 1, 11, is Saturday 19:00
    // to 05:00 on Sunday, the ten hours its name states.
    draw_timeline(p, group_box(p, timeline_box, "Overnight runs, week of 11 March"),
                  {{0, 4, 7, "Baseline", vga::NAVY},
                   {1, 4, 8.5, "Mail load", vga::TEAL},
                   {2, 2, 5, "Database", vga::PURPLE},
                   {3, 4, 10, "Full suite, 87 tests", vga::MAROON},
                   {4, 5, 8, "Baseline", vga::NAVY},
                   {5, 1, 11, "Soak test, 10 hours", vga::GREEN}});

    const int button_width = 96;
    // The width gives up 8 pixels at each side of the window, the button column and a gap of 12
    // before it.
    const QRect options(client.left() + 8, calendar_box.bottom() + 6, client.width() - 16 - button_width - 12,
                        client.bottom() - calendar_box.bottom() - 10);
    const QRect inner = group_box(p, options, "When a run finishes");
    const int column = inner.width() / 2;
    check_box(p, QPoint(inner.left(), inner.top() + 6), true, "Generate throughput graph");
    check_box(p, QPoint(inner.left(), inner.top() + 30), true, "Generate response-time graph");
    check_box(p, QPoint(inner.left() + column, inner.top() + 6), true, "Generate utilisation graph");
    check_box(p, QPoint(inner.left() + column, inner.top() + 30), false, "Print graphs and report");

    const int bx = options.right() + 12;
    const QStringList labels = {"Add run...", "Edit...", "Remove"};
    // Buttons are 23 pixels high at a pitch of 27, leaving 4 between them. Only the first passes
    // true as its last argument.
    for (int i = 0; i < labels.size(); ++i)
        button(p, QRect(bx, options.top() + 7 + i * 27, button_width, 23), labels[i], i == 0);
}
