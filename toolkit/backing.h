// A drawable window's picture, kept between paints so the program can draw
// at any time. Rows nothing has been drawn on since the last clear hold no
// pixels of their own: they show the clearing colour, and their memory is
// never touched. A slide on a maximized window covers a third of its rows.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <vector>

class QPainter;

class Backing {
public:
    // Sized in logical pixels, each `ratio` device pixels square. A
    // lifelong image (the task window's) is mapped on its own, so that its
    // untouched rows never take memory. Whether anything changed: a new
    // size or ratio; the drawing kept is what still fits.
    bool resize(QSize logical, int ratio, bool lifelong);
    bool isNull() const { return image_.isNull(); }
    QSize size() const { return image_.isNull() ? QSize() : image_.deviceIndependentSize().toSize(); }
    QColor colour() const { return colour_; }

    // Every pixel the clearing colour, at no cost per pixel.
    void clear(QColor colour);
    // The band of rows (logical) drawn on since the last clear; empty if none.
    QRect drawn_rows() const;
    // The image to draw on within `area` (logical): its rows there hold the
    // window's pixels. Drawing that strays from the area may be lost. An
    // `opaque` drawing covers all of the area, which then needs no filling.
    QImage& paint_on(const QRect& area, bool opaque = false);
    // Shows `area` (logical) of the picture.
    void show(QPainter& p, const QRect& area) const;
    QRgb pixel(QPoint logical) const;

private:
    QImage image_;
    QColor colour_ = Qt::white;
    std::vector<bool> drawn_;  // per logical row: holds pixels of its own
    int ratio_ = 1;
};
