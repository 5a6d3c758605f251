// Charts: plot frames with one or two value axes, bars, line series with
// markers, legends, and the results window they are shown in.
#include "parts.h"

namespace {

// Turns data values into pixels and paints the parts of a chart. The frame, bars and lines place
// values through the same Plot, whose x_at and y_at map an axis's lo and hi to the first and last
// pixel of the area, so they line up. draw_plot_frame has to run before draw_bars and
// draw_line_series, because it fills the plot area white and would wipe them out. chart_window
// comes before all of these, as it paints the page and returns the space left for the plot.
QString number(double v) { return QString::number(v, 'f', 0); }

void draw_y_axis_labels(QPainter& p, const Plot& plot, const Axis& axis, bool right) {
    const QFont font = sans(11);
    const int axis_x = right ? plot.area.right() : plot.area.left();
    // The 1e-9 allows for rounding in the repeated addition: from 0 by 0.1 the third step gives
    // 0.30000000000000004, which would lose the tick at a hi of 0.3. The step must be above zero
    // or the loop does not end.
    for (double v = axis.lo; v <= axis.hi + 1e-9; v += axis.step) {
        const int y = plot.y_at(v, axis);
        if (right) {
            hline(p, axis_x + 1, axis_x + 4, y, vga::BLACK);
            text(p, QRect(axis_x + 7, y - 8, 40, 16), number(v), font, vga::BLACK);
        } else {
            hline(p, axis_x - 4, axis_x - 1, y, vga::BLACK);
            text(p, QRect(axis_x - 47, y - 8, 40, 16), number(v), font, vga::BLACK, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Axis titles sit above the axes, level and easy to read.
    const QFont title_font = sans(11, true);
    const int w = text_width(axis.title, title_font) + 2;
    // The right-hand title grows leftwards from 11 pixels past its axis, the left-hand one
    // rightwards from 12 pixels before its axis. With w = 60 and the right axis at 400, the box
    // runs from 352 to 411.
    const QRect box(right ? plot.area.right() + 12 - w : plot.area.left() - 12, plot.area.top() - 22, w, 16);
    text(p, box, axis.title, title_font, vga::BLACK, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void draw_marker(QPainter& p, QPoint c, Marker m, const QColor& colour) {
    switch (m) {
        case Marker::square:
            p.fillRect(QRect(c.x() - 3, c.y() - 3, 7, 7), colour);
            outline(p, QRect(c.x() - 3, c.y() - 3, 7, 7), vga::BLACK);
            break;
        case Marker::diamond:
            // Works outwards from the middle row: the half-width is 4 at i = 0 and 0 at i = 4, so
            // the shape is 9 pixels across and 9 high.
            for (int i = 0; i <= 4; ++i) {
                hline(p, c.x() - (4 - i), c.x() + (4 - i), c.y() - i, colour);
                hline(p, c.x() - (4 - i), c.x() + (4 - i), c.y() + i, colour);
            }
            break;
        case Marker::triangle: arrow_head(p, QPoint(c.x(), c.y() - 4), Direction::up, 7, colour); break;
    }
}

}  // namespace

void draw_plot_frame(QPainter& p, const Plot& plot) {
    const QRect& a = plot.area;
    p.fillRect(a, vga::WHITE);
    // Starts one step above lo, because the line at lo would coincide with the x axis. For 0 to
    // 100 by 25 the lines are at 25, 50, 75 and 100.
    for (double v = plot.y.lo + plot.y.step; v < plot.y.hi + 1e-9; v += plot.y.step)
        hline(p, a.left() + 1, a.right(), plot.y_at(v, plot.y), vga::SILVER);

    draw_y_axis_labels(p, plot, plot.y, false);
    if (plot.y2) draw_y_axis_labels(p, plot, *plot.y2, true);

    const QFont font = sans(11);
    // With categories set, the lo, hi and step of plot.x are not used here, only its title.
    if (!plot.categories.isEmpty()) {
        for (int i = 0; i < plot.categories.size(); ++i)
            text(p, QRect(plot.slot_left(i), a.bottom() + 4, plot.slot_width(), 16), plot.categories[i], font,
                 vga::BLACK, Qt::AlignCenter);
    } else {
        for (double v = plot.x.lo; v <= plot.x.hi + 1e-9; v += plot.x.step) {
            const int x = plot.x_at(v);
            vline(p, x, a.bottom() + 1, a.bottom() + 4, vga::BLACK);
            text(p, QRect(x - 20, a.bottom() + 5, 40, 16), number(v), font, vga::BLACK, Qt::AlignCenter);
        }
    }
    const QFont title_font = sans(11, true);
    text(p, QRect(a.left(), a.bottom() + 21, a.width(), 16), plot.x.title, title_font, vga::BLACK, Qt::AlignCenter);

    // The axes go on last, so the right-hand one covers the ends of the grid lines, which run up
    // to a.right().
    vline(p, a.left(), a.top(), a.bottom(), vga::BLACK);
    hline(p, a.left(), a.right(), a.bottom(), vga::BLACK);
    if (plot.y2) vline(p, a.right(), a.top(), a.bottom(), vga::BLACK);
}

// Bars are measured against plot.y, not y2. There must be at least one series and one category,
// since both counts are divisors, and each series needs a value for every category and a colour of
// its own.
void draw_bars(QPainter& p, const Plot& plot, const std::vector<std::vector<double>>& series,
               const std::vector<QColor>& colours, bool value_labels) {
    const int slot = plot.slot_width();
    // A group takes at most three fifths of its slot. Two series in a slot of 100 get bars of 30
    // and start 20 in; one series in a slot of 200 would get 120 and is held to 40.
    const int bar_width = qMin(40, (slot * 3 / 5) / int(series.size()));
    const int group_width = bar_width * int(series.size());
    for (int i = 0; i < plot.categories.size(); ++i) {
        int x = plot.slot_left(i) + (slot - group_width) / 2;
        for (size_t s = 0; s < series.size(); ++s) {
            const double v = series[s][i];
            // Both corners belong to the rectangle, so the bar ends one row above the x axis and
            // leaves that line visible.
            const QRect bar(QPoint(x, plot.y_at(v, plot.y)), QPoint(x + bar_width - 1, plot.area.bottom() - 1));
            p.fillRect(bar, colours[s]);
            outline(p, bar, vga::BLACK);
            if (value_labels)
                text(p, QRect(bar.center().x() - 25, bar.top() - 16, 50, 15), number(v), sans(11), vga::BLACK,
                     Qt::AlignCenter);
            x += bar_width;
        }
    }
}

// The axis is passed separately so that a series can be read against either y or y2.
void draw_line_series(QPainter& p, const Plot& plot, const Axis& axis, const std::vector<QPointF>& points,
                      const QColor& colour, Marker marker) {
    std::vector<QPoint> pixels;
    for (const QPointF& pt : points) pixels.emplace_back(plot.x_at(pt.x()), plot.y_at(pt.y(), axis));
    for (size_t i = 1; i < pixels.size(); ++i) stroke(p, pixels[i - 1], pixels[i], colour, 2);
    // A second pass, so that no later line segment crosses a marker already drawn. A single point
    // gives a marker and no line.
    for (const QPoint& px : pixels) draw_marker(p, px, marker, colour);
}

QRect draw_legend(QPainter& p, QPoint top_right, const std::vector<LegendItem>& items) {
    const QFont font = sans(12);
    int width = 8;
    // Must add up to the same advance as the drawing loop below, where the 12 is split into 2 for
    // the text box and 10 for the gap. Labels 40 and 60 wide give 8 + 70 + 90 = 168, so a legend
    // ending at 300 starts at 133.
    for (const LegendItem& item : items) width += 14 + 4 + text_width(item.label, font) + 12;
    const QRect box(top_right.x() - width + 1, top_right.y(), width, 22);
    p.fillRect(box, vga::WHITE);
    outline(p, box, vga::BLACK);
    int x = box.left() + 8;
    for (const LegendItem& item : items) {
        const QRect swatch(x, box.top() + 5, 14, 12);
        p.fillRect(swatch, item.colour);
        outline(p, swatch, vga::BLACK);
        const int w = text_width(item.label, font) + 2;
        text(p, QRect(swatch.right() + 5, box.top() + 2, w, 18), item.label, font, vga::BLACK);
        x += 14 + 4 + w + 10;
    }
    return box;
}

// Each step paints inside the rectangle the previous one returned: window, status bar, then page.
// The 44 rows taken off at the end hold the heading (6 to 23), the sub-heading (24 to 39) and a
// small gap.
QRect chart_window(QPainter& p, const QRect& r, const QString& title, const QString& heading, const QString& subheading,
                   const std::vector<Pane>& status) {
    QRect client = draw_window(p, r, title, {"File", "Edit", "View", "Results", "Window", "Help"});
    client = status_bar(p, client, status);
    const QRect page = sunken_field(p, client.adjusted(2, 2, -2, -2));
    text(p, QRect(page.left() + 10, page.top() + 6, page.width() - 20, 18), heading, sans(13, true), vga::NAVY);
    text(p, QRect(page.left() + 10, page.top() + 24, page.width() - 20, 16), subheading, sans(12), vga::BLACK);
    return page.adjusted(0, 44, 0, 0);
}
