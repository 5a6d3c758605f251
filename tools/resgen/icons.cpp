// The toolbar button pictures and the program icon, drawn on the button
// face colour.
#include "parts.h"
#include "pictures.h"

namespace {

// The right arrow is the mirror image of the left one.
void draw_arrow_icon(QPainter& p, const QRect& r, Direction dir) {
    // These are picture coordinates; r supplies only the width for the mirroring. At a width of
    // 24, column 2 becomes 21 and column 21 becomes 2, so both arrows keep the same margins.
    const QList<QPoint> left = {{2, 11}, {11, 2}, {11, 7}, {21, 7}, {21, 15}, {11, 15}, {11, 20}};
    QPolygon shape;
    for (QPoint pt : left) shape << (dir == Direction::left ? pt : QPoint(r.width() - 1 - pt.x(), pt.y()));
    polygon(p, shape, vga::GREEN, vga::BLACK);
}

// A sheet of paper with a drop shadow and a few lines of writing.
QRect draw_sheet(QPainter& p, const QRect& sheet, int lines) {
    p.fillRect(sheet, vga::WHITE);
    outline(p, sheet, vga::BLACK);
    // The shadow lies outside the sheet, so the picture needs a spare column on the right and a
    // spare row below.
    vline(p, sheet.right() + 1, sheet.top() + 1, sheet.bottom() + 1, vga::GREY);
    hline(p, sheet.left() + 1, sheet.right() + 1, sheet.bottom() + 1, vga::GREY);
    for (int i = 0; i < lines; ++i)
        hline(p, sheet.left() + 3, sheet.right() - 3, sheet.top() + 3 + 3 * i, i == 0 ? vga::BLACK : vga::GREY);
    return sheet;
}

}  // namespace

void draw_previous_icon(QPainter& p, const QRect& r) { draw_arrow_icon(p, r, Direction::left); }
void draw_next_icon(QPainter& p, const QRect& r) { draw_arrow_icon(p, r, Direction::right); }

// An open door with daylight behind it.
void draw_exit_icon(QPainter& p, const QRect&) {
    // Fixed coordinates, with the rectangle passed in ignored. The doorway spans columns 10 to 21
    // and rows 3 to 20, and the leaf below is hinged on its left edge.
    const QRect doorway(10, 3, 12, 18);
    p.fillRect(doorway, vga::YELLOW);
    outline(p, doorway, vga::BLACK);
    // The open leaf swings towards the viewer, so its free edge looks taller.
    polygon(p, QPolygon({{10, 3}, {4, 1}, {4, 22}, {10, 20}}), vga::MAROON, vga::BLACK);
    p.fillRect(QRect(6, 11, 2, 2), vga::YELLOW);
}

void draw_info_icon(QPainter& p, const QRect&) {
    p.setPen(vga::NAVY);
    p.setBrush(vga::BLUE);
    // Qt adds the pen's width to the size of an outlined ellipse, so this covers pixels 1 to 22.
    p.drawEllipse(QRect(1, 1, 21, 21));
    p.setBrush(Qt::NoBrush);
    p.fillRect(QRect(10, 5, 3, 3), vga::WHITE);
    p.fillRect(QRect(10, 10, 3, 8), vga::WHITE);
    // One pixel at the top left of the stem and a wider row at its foot give the letter its
    // serifs.
    p.fillRect(QRect(9, 10, 1, 1), vga::WHITE);
    p.fillRect(QRect(9, 17, 5, 1), vga::WHITE);
}

void draw_order_form_icon(QPainter& p, const QRect&) {
    // The two lines of writing fall on rows 4 and 7, and the box of the sign fills the sheet from
    // row 7 down to its last row, 21.
    const QRect sheet = draw_sheet(p, QRect(3, 1, 16, 21), 2);
    text(p, QRect(sheet.left() + 1, 7, sheet.width() - 2, 15), "$", sans(14, true), vga::GREEN, Qt::AlignCenter);
}

void draw_questions_icon(QPainter& p, const QRect&) {
    p.setPen(vga::BLACK);
    p.setBrush(vga::WHITE);
    p.drawEllipse(QRect(1, 1, 21, 17));
    polygon(p, QPolygon({{5, 15}, {3, 22}, {11, 17}}), vga::WHITE, vga::BLACK);
    // These two white lines rub out the outline between bubble and tail, so they must follow both
    // shapes.
    hline(p, 6, 10, 16, vga::WHITE);
    hline(p, 6, 9, 17, vga::WHITE);
    text(p, QRect(2, 2, 20, 16), "?", sans(15, true), vga::NAVY, Qt::AlignCenter);
}

// A newspaper: masthead, a picture and columns of print.
void draw_reviews_icon(QPainter& p, const QRect&) {
    draw_sheet(p, QRect(1, 2, 21, 19), 0);
    p.fillRect(QRect(3, 4, 17, 3), vga::BLACK);
    p.fillRect(QRect(3, 9, 8, 6), vga::TEAL);
    for (int y = 9; y <= 18; y += 2) hline(p, 13, 19, y, vga::GREY);
    // Draws a single line, at row 17, under the picture and level with the last line of the
    // right-hand column.
    for (int y = 17; y <= 18; y += 2) hline(p, 3, 10, y, vga::GREY);
}

void draw_print_icon(QPainter& p, const QRect&) {
    const QRect paper_in(4, 0, 8, 6);
    p.fillRect(paper_in, vga::WHITE);
    outline(p, paper_in, vga::BLACK);
    // Laid out on 16 by 16 pixels. The order matters: the sheet coming out starts at row 11 and
    // overlaps the body, which ends at row 12.
    const QRect body(0, 6, 16, 7);
    p.fillRect(body, vga::SILVER);
    outline(p, body, vga::BLACK);
    hline(p, 1, 14, 7, vga::WHITE);
    p.fillRect(QRect(12, 8, 2, 2), vga::LIME);
    const QRect paper_out(3, 11, 10, 5);
    p.fillRect(paper_out, vga::WHITE);
    outline(p, paper_out, vga::BLACK);
    hline(p, 5, 10, 13, vga::GREY);
}

void draw_close_icon(QPainter& p, const QRect&) {
    // The maroon cross is the red one moved one pixel right and down. It is drawn first, so only
    // its edge shows, as a shadow.
    for (int i = 0; i < 10; ++i) {
        p.fillRect(QRect(4 + i, 4 + i, 2, 2), vga::MAROON);
        p.fillRect(QRect(13 - i, 4 + i, 2, 2), vga::MAROON);
    }
    for (int i = 0; i < 10; ++i) {
        p.fillRect(QRect(3 + i, 3 + i, 2, 2), vga::RED);
        p.fillRect(QRect(12 - i, 3 + i, 2, 2), vga::RED);
    }
}

void draw_program_icon(QPainter& p, const QRect&) {
    draw_server_tower(p, QRect(5, 1, 17, 30));
    // Drawn second so that the bolt stands in front of the tower, whose columns 15 to 21 it
    // overlaps.
    draw_lightning_bolt(p, QRect(15, 12, 15, 19));
}
