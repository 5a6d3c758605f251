// What every picture is drawn with: the 16 standard colours, pixel-exact
// lines and edges, and text that is checked to fit its box.
//
// Nothing is antialiased, so the pictures keep the crisp look of a mid-1990s
// Windows screen and map onto the palette exactly.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <array>

namespace vga {
inline constexpr QColor BLACK(0x00, 0x00, 0x00);
inline constexpr QColor MAROON(0x80, 0x00, 0x00);
inline constexpr QColor GREEN(0x00, 0x80, 0x00);
inline constexpr QColor OLIVE(0x80, 0x80, 0x00);
inline constexpr QColor NAVY(0x00, 0x00, 0x80);
inline constexpr QColor PURPLE(0x80, 0x00, 0x80);
inline constexpr QColor TEAL(0x00, 0x80, 0x80);
inline constexpr QColor SILVER(0xC0, 0xC0, 0xC0);
inline constexpr QColor GREY(0x80, 0x80, 0x80);
inline constexpr QColor RED(0xFF, 0x00, 0x00);
inline constexpr QColor LIME(0x00, 0xFF, 0x00);
inline constexpr QColor YELLOW(0xFF, 0xFF, 0x00);
inline constexpr QColor BLUE(0x00, 0x00, 0xFF);
inline constexpr QColor FUCHSIA(0xFF, 0x00, 0xFF);
inline constexpr QColor AQUA(0x00, 0xFF, 0xFF);
inline constexpr QColor WHITE(0xFF, 0xFF, 0xFF);

// In the order the BMP palette lists them.
inline constexpr std::array<QRgb, 16> PALETTE = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
}  // namespace vga

// Prints `message` and exits with status 1.
[[noreturn]] void fail(const QString& message);

// Fonts and text (text.cpp).

// Loads the Liberation faces from `dir`; fails when one is missing.
void load_fonts(const QString& dir);
// Names the picture being drawn, for the reports of text that does not fit.
void begin_picture(const QString& path);
int overflow_count();

QFont sans(int pixels, bool bold = false);
QFont mono(int pixels, bool bold = false);

// Draws `s` in `box`; text that would not fit is reported and counted, so
// nothing is ever silently cut off.
void text(QPainter& p, const QRect& box, const QString& s, const QFont& font, const QColor& colour,
          int align = Qt::AlignLeft | Qt::AlignVCenter);
int text_width(const QString& s, const QFont& font);

// Primitives (primitives.cpp). They fill rectangles rather than draw lines,
// so there is no doubt about end points.

enum class Bevel { raised, sunken };
enum class Direction { up, down, left, right };

void hline(QPainter& p, int x1, int x2, int y, const QColor& c);
void vline(QPainter& p, int x, int y1, int y2, const QColor& c);
void outline(QPainter& p, const QRect& r, const QColor& c);
// One-pixel edge, light from the top left.
void edge(QPainter& p, const QRect& r, const QColor& top_left, const QColor& bottom_right);
// The two-pixel 3-D edge of buttons, frames and fields; returns the inside.
QRect bevel(QPainter& p, const QRect& r, Bevel kind);
// The one-pixel edge of status-bar panes and headings; returns the inside.
QRect thin_bevel(QPainter& p, const QRect& r, Bevel kind);
// A field with a sunken edge (lists, edit boxes, chart panes); returns the inside.
QRect sunken_field(QPainter& p, const QRect& r, const QColor& fill = vga::WHITE);
void polygon(QPainter& p, const QPolygon& points, const QColor& fill, const QColor& line);
// A solid arrow head drawn row by row, so it is symmetric at any size.
void arrow_head(QPainter& p, QPoint tip, Direction dir, int length, const QColor& c);
// A thick line, for chart series and icon strokes.
void stroke(QPainter& p, QPoint a, QPoint b, const QColor& c, int width);
