// Tables and lists: an optional header row of raised cells, then plain rows.
#include "parts.h"

// Rows are stacked by adding row_height to y, with no check against the bottom of r, so the caller
// must size r for the header and the rows it passes.
void draw_table(QPainter& p, const QRect& r, const std::vector<Column>& columns, const std::vector<QStringList>& rows,
                const TableStyle& style) {
    p.fillRect(r, vga::WHITE);
    std::vector<int> lefts, widths;
    int x = r.left();
    for (const Column& c : columns) {
        // A width of zero or less takes what is left of r. With r from 10 to 209 and a first
        // column of 120, x is 130 and the rest is 209 - 130 + 1 = 80.
        const int w = c.width > 0 ? c.width : r.right() - x + 1;
        lefts.push_back(x);
        widths.push_back(w);
        x += w;
    }

    int y = r.top();
    if (style.header) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const QRect cell(lefts[c], y, widths[c], style.row_height);
            p.fillRect(cell, vga::SILVER);
            edge(p, cell, vga::WHITE, vga::BLACK);
            edge(p, cell.adjusted(0, 0, -1, -1), vga::WHITE, vga::GREY);
            text(p, cell.adjusted(5, 0, -5, 0), columns[c].title, sans(12), vga::BLACK,
                 columns[c].align | Qt::AlignVCenter);
        }
        y += style.row_height;
    }

    for (size_t row = 0; row < rows.size(); ++row) {
        const QRect line(r.left(), y, r.width(), style.row_height);
        const bool selected = int(row) == style.selected_row;
        // The bar stops one pixel short to leave room for the grid line: at y 40 with a row height
        // of 18 it fills 40 to 56, and the line goes at 57.
        if (selected) p.fillRect(line.adjusted(0, 0, 0, -1), vga::NAVY);
        // A row may have fewer cells than there are columns, which leaves the rest blank; extra
        // cells are ignored.
        for (size_t c = 0; c < columns.size() && c < size_t(rows[row].size()); ++c) {
            const QRect cell(lefts[c], y, widths[c], style.row_height);
            QColor colour = style.colour ? style.colour(int(row), int(c)) : vga::BLACK;
            if (selected) colour = vga::WHITE;
            const bool bold = style.bold && style.bold(int(row), int(c));
            text(p, cell.adjusted(5, 0, -5, 0), rows[row][c], sans(12, bold), colour,
                 columns[c].align | Qt::AlignVCenter);
        }
        y += style.row_height;
        if (style.grid_lines) hline(p, r.left(), r.right(), y - 1, vga::SILVER);
    }
    // Drawn last because y now marks the end of the rows. Each line takes the last pixel of the
    // column to its left.
    if (style.grid_lines)
        for (size_t c = 1; c < columns.size(); ++c)
            vline(p, lefts[c] - 1, r.top() + (style.header ? style.row_height : 0), y - 1, vga::SILVER);
}
