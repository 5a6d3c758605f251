// Drawing, fonts and pictures.
//
// Every drawing operation paints into the window's backing image at once and
// asks the widget to show the changed area, so drawing outside E_UPDATE (a
// timer tick drawing the next slide) shows immediately. Lines and rectangles
// follow the classic raster rules the controls' pixel layouts assume: a line
// leaves out its last point, a rectangle's right and bottom edges are
// exclusive, and the pen is drawn inside the rectangle.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QResource>
#include <cstdlib>

#include "backend.h"
#include "bmp.h"

namespace {

// Points to pixels at the classic 96 dots per inch, rounded, so that text
// measures the same on every screen and headless.
int pixel_size(int16_t points, int dpi = 96) { return (std::abs(points) * dpi + 36) / 72; }

// These names must match the faces that ensure_face() loads; a family not listed falls back to
// Sans in both.
QString family_name(int16_t family) {
    switch (family) {
        case FF_FIXED: return QStringLiteral("Liberation Mono");
        case FF_TIMES: return QStringLiteral("Liberation Serif");
        default: return QStringLiteral("Liberation Sans");
    }
}

// One logical pixel: a block of device pixels on a high-density screen.
void plot(QImage& img, int x, int y, QRgb color, bool xor_mode) {
    // At a ratio of 2 the point (3, 1) covers columns 6 and 7 of rows 2 and 3. Each device pixel
    // is checked against the image, so callers may pass points outside it. The image must hold
    // 32-bit pixels.
    int dpr = qRound(img.devicePixelRatio());
    for (int j = y * dpr; j < (y + 1) * dpr; ++j) {
        if (j < 0 || j >= img.height()) continue;
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(j));
        for (int i = x * dpr; i < (x + 1) * dpr; ++i) {
            if (i < 0 || i >= img.width()) continue;
            // Inverting ignores the pen color and leaves the top byte alone; plotting the same
            // point twice brings the old pixel back.
            row[i] = xor_mode ? row[i] ^ 0x00FFFFFF : color;
        }
    }
}

// A one-pixel line from a to b, b itself left out.
void thin_line(QImage& img, QPoint a, QPoint b, QRgb color, bool xor_mode) {
    // Bresenham's method: err tells which axis to step along, and both may step at once. From (0,
    // 0) to (3, 1) it plots (0, 0), (1, 0) and (2, 1). Equal ends plot nothing, and joined lines
    // plot their shared corner once, which matters when inverting.
    int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    int x = a.x(), y = a.y();
    while (x != b.x() || y != b.y()) {
        plot(img, x, y, color, xor_mode);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// For calls that paint: a window without a backing image is refused like an unknown one, with the
// error number set. Calls that only change tools or fonts use find_window() and need no image.
WinRec* drawable(WINDOW win) {
    WinRec* rec = find_window(win);
    if (!rec || rec->backing.isNull()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    return rec;
}

const QFontMetrics& metrics_of(const FONT& font, int dpi = 96) {
    // Measuring is frequent (every caption line, every toolbar item); fonts
    // are few, so their metrics are kept.
    auto& cache = backend().process.metrics;
    // The resolution is part of the key because the same font is measured at 96 for the screen and
    // at 300 for print.
    auto key = std::make_tuple(font.family, font.style, font.size, dpi);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, QFontMetrics(qt_font(font, dpi))).first;
    return it->second;
}

// A resource's bytes where they lie when stored unpacked, else unpacked.
QByteArray resource_bytes(const QString& path) {
    QResource res(path);
    if (!res.isValid()) return {};
    // An unpacked resource is not copied: the array points into the resource's own memory and is
    // good only while that stays registered.
    return res.compressionAlgorithm() == QResource::NoCompression
               ? QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), res.size())
               : res.uncompressedData();
}

// Registers the face a font needs the first time it is asked for: loading
// all twelve at start would cost the start-up time they take.
void ensure_face(const FONT& font) {
    auto& registered = backend().process.faces;
    int face = font.family == FF_FIXED ? 2 : font.family == FF_TIMES ? 1 : 0;
    // Bold counts 1 and italic 2, giving the index into styles. Bold italic Times is face 1, style
    // 3, and so loads LiberationSerif-BoldItalic.ttf.
    int style = (font.style & FS_BOLD ? 1 : 0) + (font.style & FS_ITALIC ? 2 : 0);
    if (registered[face][style]) return;
    // Marked before loading, so a face that fails to load is not tried again on each use.
    registered[face][style] = true;
    static const char* const faces[] = {"Sans", "Serif", "Mono"};
    static const char* const styles[] = {"Regular", "Bold", "Italic", "BoldItalic"};
    // The faces are stored unpacked, so they are handed over where they lie
    // rather than copied.
    QFontDatabase::addApplicationFontFromData(
        resource_bytes(QStringLiteral(":/fonts/Liberation%1-%2.ttf").arg(faces[face], styles[style])));
}

}  // namespace

// Red is in bits 16 to 23, green in 8 to 15 and blue in the lowest eight: 0xFF8000 gives 255, 128,
// 0. Higher bits are ignored.
QColor qt_color(COLOR c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// A negative length means up to the terminating zero. Any other is taken as it stands, without
// looking for a zero, which is why the text calls below cut it with strnlen() first.
QString latin1(const char* text, int len) {
    if (!text) return {};
    if (len < 0) len = static_cast<int>(std::strlen(text));
    return QString::fromLatin1(text, len);
}

QFont qt_font(const FONT& font, int dpi) {
    // The face must be registered before Qt resolves the name, or another font could be put in its
    // place.
    ensure_face(font);
    QFont f(family_name(font.family));
    // A size of 10 points gives (960 + 36) / 72 = 13 pixels at 96 dots per inch and 42 at 300.
    // Size 0 rounds to 0, which Qt does not accept, hence the floor of 1.
    f.setPixelSize(std::max(1, pixel_size(font.size, dpi)));
    f.setBold(font.style & FS_BOLD);
    f.setItalic(font.style & FS_ITALIC);
    return f;
}

// Sets the application's default font, 9 points or 12 pixels, once per process; later calls return
// at the flag. Only the regular Sans face is loaded here.
void register_fonts() {
    bool& done = backend().process.ui_font;
    if (done) return;
    done = true;
    ensure_face(FONT{FF_HELVETICA, FS_NORMAL, 9});
    QFont ui(QStringLiteral("Liberation Sans"));
    ui.setPixelSize(pixel_size(9));
    QGuiApplication::setFont(ui);
}

// ---- Tools ----------------------------------------------------------------

DRAW_CTOOLS* GET_NORMAL_CTOOLS(DRAW_CTOOLS* tools) {
    if (!tools) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    *tools = DRAW_CTOOLS{};
    tools->pen = CPEN{1, PAT_SOLID, 0, COLOR_BLACK};
    tools->brush = CBRUSH{PAT_SOLID, COLOR_WHITE};
    tools->mode = M_COPY;
    tools->fore_color = COLOR_BLACK;
    tools->back_color = COLOR_WHITE;
    tools->opaque_text = false;
    return tools;
}

// Hands out a copy, so changes to it reach the window only through WIN_SET_DRAW_CTOOLS().
DRAW_CTOOLS* WIN_GET_DRAW_CTOOLS(WINDOW win, DRAW_CTOOLS* tools) {
    WinRec* rec = find_window(win);
    if (!rec || !tools) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    *tools = rec->tools;
    return tools;
}

void WIN_SET_DRAW_CTOOLS(WINDOW win, const DRAW_CTOOLS* tools) {
    WinRec* rec = find_window(win);
    if (rec && tools) rec->tools = *tools;
}

void WIN_SET_CPEN(WINDOW win, const CPEN* pen) {
    WinRec* rec = find_window(win);
    if (rec && pen) rec->tools.pen = *pen;
}

void WIN_SET_CBRUSH(WINDOW win, const CBRUSH* brush) {
    WinRec* rec = find_window(win);
    if (rec && brush) rec->tools.brush = *brush;
}

void WIN_SET_FORE_COLOR(WINDOW win, COLOR color) {
    if (WinRec* rec = find_window(win)) rec->tools.fore_color = color;
}

void WIN_SET_BACK_COLOR(WINDOW win, COLOR color) {
    if (WinRec* rec = find_window(win)) rec->tools.back_color = color;
}

// ---- Drawing --------------------------------------------------------------

void CLEAR_WINDOW(WINDOW win, COLOR color) {
    WinRec* rec = drawable(win);
    if (!rec) return;
    // In the colour already there, only what was drawn since changes: a
    // slide show's rows above and below its pictures are not sent again.
    const QColor colour = qt_color(color);
    const QRect changed =
        colour == rec->backing.colour() ? rec->backing.drawn_rows() : QRect(QPoint(0, 0), rec->backing.size());
    rec->backing.clear(colour);
    paint_now(rec, changed);
}

void WIN_MOVE_TO(WINDOW win, PNT pnt) {
    if (WinRec* rec = find_window(win)) rec->pen_pos = QPoint(pnt.h, pnt.v);
}

void WIN_DRAW_LINE(WINDOW win, PNT pnt) {
    WinRec* rec = drawable(win);
    if (!rec) return;
    QPoint from = rec->pen_pos, to(pnt.h, pnt.v);
    rec->pen_pos = to;
    const CPEN& pen = rec->tools.pen;
    if (pen.pat == PAT_HOLLOW || pen.pat == PAT_NONE) return;
    const QRect area = QRect(from, to).normalized().adjusted(-pen.width, -pen.width, pen.width, pen.width);
    QImage& image = rec->backing.paint_on(area);
    if (pen.width <= 1) {
        thin_line(image, from, to, qt_color(pen.color).rgb(), rec->tools.mode == M_XOR);
    } else {
        QPainter p(&image);
        p.setPen(QPen(qt_color(pen.color), pen.width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(from, to);
    }
    paint_now(rec, area);
}

void WIN_DRAW_RECT(WINDOW win, const RCT* rct) {
    WinRec* rec = drawable(win);
    if (!rec || !rct) return;
    QRect r = qrect(*rct).normalized();
    if (r.isEmpty()) return;
    QPainter p(&rec->backing.paint_on(r));
    const DRAW_CTOOLS& t = rec->tools;
    if (t.brush.pat == PAT_SOLID) p.fillRect(r, qt_color(t.brush.color));
    if (t.pen.pat != PAT_HOLLOW && t.pen.pat != PAT_NONE) {
        QColor c = qt_color(t.pen.color);
        int w = std::max<int>(1, t.pen.width);
        for (int i = 0; i < w && r.width() > 2 * i && r.height() > 2 * i; ++i) {
            QRect edge = r.adjusted(i, i, -i, -i);
            p.fillRect(QRect(edge.left(), edge.top(), edge.width(), 1), c);
            p.fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), c);
            p.fillRect(QRect(edge.left(), edge.top(), 1, edge.height()), c);
            p.fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), c);
        }
    }
    paint_now(rec, r);
}

void WIN_DRAW_TEXT(WINDOW win, int16_t x, int16_t y, const char* text, int16_t len) {
    if (WinRec* page = find_window_quiet(win); page && page->kind == W_PRINT) {
        if (text) print_draw_text(page, x, y, latin1(text, len < 0 ? -1 : static_cast<int>(strnlen(text, len))));
        return;
    }
    WinRec* rec = drawable(win);
    if (!rec || !text) return;
    QString s = latin1(text, len < 0 ? -1 : static_cast<int>(strnlen(text, len)));
    const QFontMetrics& fm = metrics_of(rec->font);
    QRect box(x, y - fm.ascent(), fm.horizontalAdvance(s), fm.height());
    // Accents and slanted strokes may reach past the line's box.
    QPainter p(&rec->backing.paint_on(box.adjusted(0, -fm.height() / 2, 0, fm.height() / 2)));
    if (rec->tools.opaque_text) p.fillRect(box, qt_color(rec->tools.back_color));
    p.setFont(qt_font(rec->font));
    p.setPen(qt_color(rec->tools.fore_color));
    p.drawText(QPoint(x, y), s);
    paint_now(rec, box.adjusted(-2, -2, 2, 2));
}

// ---- Fonts ----------------------------------------------------------------

FONT SELECT_FONT(int16_t family, int16_t style, int16_t size) {
    // A size of zero or less becomes 10 points.
    return FONT{family, style, size > 0 ? size : int16_t{10}};
}

void WIN_SET_FONT(WINDOW win, const FONT* font, bool) {
    WinRec* rec = find_window(win);
    if (rec && font) rec->font = *font;
}

void WIN_SET_FONT_REQUEST(WINDOW win, int16_t family, int16_t style, int16_t size) {
    FONT f = SELECT_FONT(family, style, size);
    WIN_SET_FONT(win, &f, false);
}

void WIN_GET_FONT_METRICS(WINDOW win, int16_t* leading, int16_t* ascent, int16_t* descent) {
    WinRec* rec = find_window(win);
    if (!rec) return;
    if (rec->kind == W_PRINT) {
        print_font_metrics(rec, leading, ascent, descent);
        return;
    }
    const QFontMetrics& fm = metrics_of(rec->font);
    // Each result pointer may be null when only some of the values are wanted.
    if (leading) *leading = static_cast<int16_t>(fm.leading());
    if (ascent) *ascent = static_cast<int16_t>(fm.ascent());
    if (descent) *descent = static_cast<int16_t>(fm.descent());
}

int16_t WIN_GET_TEXT_WIDTH(WINDOW win, const char* text, int16_t len) {
    WinRec* rec = find_window(win);
    if (!rec || !text) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    QString s = latin1(text, len < 0 ? -1 : static_cast<int>(strnlen(text, len)));
    // A print page is measured at 300 dots per inch, so its widths are in the page's finer units
    // and cannot be mixed with a screen window's.
    return static_cast<int16_t>(metrics_of(rec->font, rec->kind == W_PRINT ? 300 : 96).horizontalAdvance(s));
}

const QFontMetrics& font_metrics(const FONT& font, int dpi) { return metrics_of(font, dpi); }

// ---- Pictures -------------------------------------------------------------

PICTURE PLATFORM_LOAD_BITMAP(int32_t instance, int16_t id) {
    Backend& b = backend();
    if (instance == 0 || id <= 0 || b.testing.hidden_bitmaps.count(id)) return 0;
    // Read from where the resource lies: opening it as a file and guessing
    // its format costs as much as decoding it.
    const QByteArray bytes = resource_bytes(QStringLiteral(":/bitmaps/%1.bmp").arg(id));
    QImage img = read_bitmap(bytes);
    if (img.isNull()) return 0;
    PICTURE pic = b.next.picture++;
    b.drawing.pictures[pic] = img;
    return pic;
}

bool PLATFORM_GET_BITMAP_SIZE(PICTURE pic, int16_t* width, int16_t* height) {
    auto& pics = backend().drawing.pictures;
    auto it = pics.find(pic);
    if (it == pics.end() || !width || !height) return false;
    *width = static_cast<int16_t>(it->second.width());
    *height = static_cast<int16_t>(it->second.height());
    return true;
}

void PICTURE_FREE(PICTURE pic) {
    // Freeing an unknown handle, or the same one twice, changes nothing but the error number.
    if (backend().drawing.pictures.erase(pic) == 0) SET_XVTERRNO(XVT_ERR_BAD_ARG);
}

void WIN_PICTURE_DRAW(WINDOW win, PICTURE pic, const RCT* dest) {
    WinRec* rec = drawable(win);
    auto& pics = backend().drawing.pictures;
    auto it = pics.find(pic);
    if (!rec || !dest || it == pics.end()) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return;
    }
    QRect r = qrect(*dest);
    if (r.isEmpty()) return;
    QPainter p(&rec->backing.paint_on(r, !it->second.hasAlphaChannel()));
    p.drawImage(r, it->second);
    paint_now(rec, r);
}
