// Pixel-exact lines, edges, bevels and shapes.
#include <QPen>

#include "draw.h"

// Both ends are included, because a QRect built from two points contains both: x1 = 3 and x2 = 7
// fill five pixels.
void hline(QPainter& p, int x1, int x2, int y, const QColor& c) { p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), c); }

void vline(QPainter& p, int x, int y1, int y2, const QColor& c) { p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), c); }

void outline(QPainter& p, const QRect& r, const QColor& c) {
    hline(p, r.left(), r.right(), r.top(), c);
    hline(p, r.left(), r.right(), r.bottom(), c);
    vline(p, r.left(), r.top(), r.bottom(), c);
    vline(p, r.right(), r.top(), r.bottom(), c);
}

// The dark sides are drawn first and the light ones stop a pixel short, so the top right and
// bottom left corners keep bottom_right's colour.
void edge(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right) {
    hline(p, r.left(), r.right(), r.bottom(), bottom_right);
    vline(p, r.right(), r.top(), r.bottom(), bottom_right);
    hline(p, r.left(), r.right() - 1, r.top(), top_left);
    vline(p, r.left(), r.top(), r.bottom() - 1, top_left);
}

// Draws two nested rings and leaves the middle untouched; a 24x24 rectangle returns the 20x20 one
// inside it.
QRect bevel(QPainter& p, const QRect& r, Bevel kind) {
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (kind == Bevel::raised) {
        edge(p, r, vga::WHITE, vga::BLACK);
        edge(p, inner, vga::SILVER, vga::GREY);
    } else {
        edge(p, r, vga::GREY, vga::WHITE);
        edge(p, inner, vga::BLACK, vga::SILVER);
    }
    return r.adjusted(2, 2, -2, -2);
}

QRect thin_bevel(QPainter& p, const QRect& r, Bevel kind) {
    if (kind == Bevel::raised)
        edge(p, r, vga::WHITE, vga::GREY);
    else
        edge(p, r, vga::GREY, vga::WHITE);
    return r.adjusted(1, 1, -1, -1);
}

QRect sunken_field(QPainter& p, const QRect& r, const QColor& fill) {
    const QRect inner = bevel(p, r, Bevel::sunken);
    p.fillRect(inner, fill);
    return inner;
}

// The pen stays set afterwards, but the brush is cleared so that later shapes are not filled by
// accident.
void polygon(QPainter& p, const QPolygon& points, const QColor& fill, const QColor& line) {
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPolygon(points);
    p.setBrush(Qt::NoBrush);
}

// Row i is 2 * i + 1 pixels wide, counted from the tip: length 4 gives 1, 3, 5 and 7.
void arrow_head(QPainter& p, QPoint tip, Direction dir, int length, const QColor& c) {
    for (int i = 0; i < length; ++i) {
        switch (dir) {
            case Direction::up: hline(p, tip.x() - i, tip.x() + i, tip.y() + i, c); break;
            case Direction::down: hline(p, tip.x() - i, tip.x() + i, tip.y() - i, c); break;
            case Direction::left: vline(p, tip.x() + i, tip.y() - i, tip.y() + i, c); break;
            case Direction::right: vline(p, tip.x() - i, tip.y() - i, tip.y() + i, c); break;
        }
    }
}

// Square caps reach half the width past both points, which closes the joints between successive
// segments.
void stroke(QPainter& p, QPoint a, QPoint b, const QColor& c, int width) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawLine(a, b);
}
