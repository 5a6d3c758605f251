// resgen: draws the pictures of the Tarvex demo (slides 300-309, toolbar
// buttons 201-207, 211, 212 and the program icon 9012), writes them as
// 16-colour Windows BMP files, and keeps the slide captions (ids 500-519)
// in resources/strings.txt in step with the slides.
//
// Run it through scripts/make-resources.sh, which builds it and calls
//   QT_QPA_PLATFORM=offscreen resgen <resources-dir>
//
// Everything is drawn without antialiasing in the 16 standard colours, so
// the pictures keep the crisp look of a mid-1990s Windows screen and map
// onto the palette exactly.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Palette

namespace vga {
// Every colour here also has an entry in the palette below, so a drawn pixel survives quantise()
// unchanged. A colour added only here would be replaced by its nearest neighbour in the palette
// without any message.
const QColor black(0x00, 0x00, 0x00);
const QColor maroon(0x80, 0x00, 0x00);
const QColor green(0x00, 0x80, 0x00);
const QColor olive(0x80, 0x80, 0x00);
const QColor navy(0x00, 0x00, 0x80);
const QColor purple(0x80, 0x00, 0x80);
const QColor teal(0x00, 0x80, 0x80);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor grey(0x80, 0x80, 0x80);
const QColor red(0xFF, 0x00, 0x00);
const QColor lime(0x00, 0xFF, 0x00);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor blue(0x00, 0x00, 0xFF);
const QColor fuchsia(0xFF, 0x00, 0xFF);
const QColor aqua(0x00, 0xFF, 0xFF);
const QColor white(0xFF, 0xFF, 0xFF);

// BMP palette order.
const std::array<QRgb, 16> palette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
} // namespace vga

// Ends the whole run with status 1 from any depth, so callers need no error path of their own.
// Files written before the call stay on disk, and std::exit does not run the destructors of local
// objects, such as the application object in main().
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "resgen: %s\n", qPrintable(message));
    std::exit(1);
}

// ---------------------------------------------------------------------------
// 16-colour BMP output

int nearestPaletteIndex(QRgb c)
{
    // Compares squared distances in RGB. The largest possible one is 3 * 255 * 255 = 195075, so an
    // int is wide enough. Only a strictly smaller distance replaces the best so far, which means
    // the lower index wins a tie: 0x404040 is 12288 away from both black and grey and becomes
    // black, index 0.
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < int(vga::palette.size()); ++i) {
        const int dr = qRed(c) - qRed(vga::palette[i]);
        const int dg = qGreen(c) - qGreen(vga::palette[i]);
        const int db = qBlue(c) - qBlue(vga::palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Nearest colour, no dithering: dithering would smear the flat areas.
QImage quantise(const QImage& source)
{
    // A known 32-bit format makes pixel() below deliver plain colours whatever the source was.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (QRgb c : vga::palette)
        table.append(0xFF000000u | c);
    // The table has to be in place before the first setPixel(), which on an indexed image takes an
    // index and rejects one that the table does not have. The entries get an alpha of FF above, as
    // the palette's own values have none and would count as transparent.
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            out.setPixel(x, y, uint(nearestPaletteIndex(rgb.pixel(x, y))));
    return out;
}

// Appends the lowest byte first, as BMP headers need it whatever the machine's own byte order:
// 2835 is 0x0B13 and goes out as 13 0B 00 00. More than 4 bytes must not be asked for, since
// shifting a 32-bit value by 32 is undefined.
void putLE(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, 4 bits per pixel, BI_RGB, bottom-up rows.
QByteArray encodeBmp4(const QImage& indexed)
{
    // The image must be an indexed one with indices from 0 to 15, as quantise() makes it:
    // pixelIndex() needs a colour table, and a larger index would spill into the neighbouring
    // pixel's half of the byte.
    const int width = indexed.width();
    const int height = indexed.height();
    // BMP rows are padded to a multiple of four bytes. A width of 491 needs 1964 bits, which is
    // 245.5 bytes: (1964 + 31) / 32 = 62 words, so 248 bytes. A width of 24 needs exactly 12.
    const int rowBytes = ((width * 4 + 31) / 32) * 4;
    // The pixels follow the two headers and the sixteen four-byte palette entries: 14 + 40 + 64 =
    // 118.
    const quint32 pixelOffset = 14 + 40 + 16 * 4;
    const quint32 imageBytes = quint32(rowBytes * height);

    QByteArray out;
    out.append("BM");
    // The size of the whole file: 118 + 12 * 24 = 406 bytes for a 24x24 button.
    putLE(out, pixelOffset + imageBytes, 4); // bfSize
    putLE(out, 0, 4);                        // bfReserved1, bfReserved2
    putLE(out, pixelOffset, 4);              // bfOffBits

    putLE(out, 40, 4);         // biSize
    putLE(out, quint32(width), 4);
    // A positive height is what declares the rows as stored bottom-up, so it goes together with
    // the descending loop below.
    putLE(out, quint32(height), 4);
    putLE(out, 1, 2);          // biPlanes
    putLE(out, 4, 2);          // biBitCount
    putLE(out, 0, 4);          // biCompression = BI_RGB
    putLE(out, imageBytes, 4); // biSizeImage
    // The header wants pixels per metre: 72 / 0.0254 is about 2835. Horizontal first, then
    // vertical.
    putLE(out, 2835, 4);       // 72 dpi
    putLE(out, 2835, 4);
    putLE(out, 16, 4);         // biClrUsed
    putLE(out, 16, 4);         // biClrImportant

    // A palette entry is stored as blue, green, red and a zero byte. The order of the entries has
    // to be that of vga::palette, because the pixel indices were chosen from it.
    for (QRgb c : vga::palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    for (int y = height - 1; y >= 0; --y) {
        // Starts out as zeros, so that two pixels can be combined into a byte with OR and the
        // padding at the end is already right.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = indexed.pixelIndex(x, y);
            // The left pixel of a pair takes the high half of the byte: index 7 at x = 0 and index
            // 15 at x = 1 give 0x7F. With an odd width the low half of the last byte stays 0.
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    return out;
}

// Quantises, encodes and writes the picture, then loads it again and compares size and pixels. Any
// difference ends the run through fail(), so returning at all means that the file on disk holds
// the quantised picture.
void writeBmp(const QString& path, const QImage& picture)
{
    const QImage indexed = quantise(picture);
    QFile file(path);
    // The test for open() comes first, so nothing is written to a file that did not open.
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeBmp4(indexed)) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
    // Closing flushes what QFile still has buffered. Without it the reload below could find an
    // incomplete file.
    file.close();

    // Read it back the way the demo will, so a broken file never goes unnoticed.
    const QImage reloaded(path);
    // A null image covers a file that cannot be opened as well as one whose contents no image
    // reader accepts.
    if (reloaded.isNull())
        fail(QStringLiteral("%1 does not load back").arg(path));
    if (reloaded.size() != picture.size())
        fail(QStringLiteral("%1 loads back as %2x%3, expected %4x%5")
                 .arg(path)
                 .arg(reloaded.width())
                 .arg(reloaded.height())
                 .arg(picture.width())
                 .arg(picture.height()));
    // Compared with the quantised image and not with the picture passed in, as quantising may have
    // changed colours. Both go to RGB32 first: the loader may choose another pixel format, and
    // images of different formats would not compare equal even with the same colours.
    if (reloaded.convertToFormat(QImage::Format_RGB32) != indexed.convertToFormat(QImage::Format_RGB32))
        fail(QStringLiteral("%1 loads back with different pixels").arg(path));
}

// ---------------------------------------------------------------------------
// Fonts and text

QString g_sansFamily;
// Both family names are filled in by main() before the first picture is drawn. sans() and mono()
// read them at each call.
QString g_monoFamily;
// The path of the picture being drawn, kept only so that text() can name it in its message;
// makePicture() sets it.
QString g_currentPicture;
// Adds up over all the pictures and is tested once, at the end of main(). One run therefore lists
// every text that does not fit instead of stopping at the first.
int g_overflowCount = 0;

// Registers both files with Qt and returns the family name of the last one. The two files have to
// belong to the same family: the name then covers both weights, and makeFont() picks one of them
// with setBold(). Needs the application object to exist already.
QString loadFontFamily(const QString& dir, const QString& regular, const QString& bold)
{
    QString family;
    for (const QString& file : {regular, bold}) {
        // The result is -1 when the file is missing or is not a font; the test below covers that
        // and a font that brings no family name.
        const int id = QFontDatabase::addApplicationFont(dir + '/' + file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty())
            fail(QStringLiteral("cannot load font %1/%2").arg(dir, file));
        family = families.first();
    }
    return family;
}

// The size is in pixels, so the result does not depend on the screen's resolution as a size in
// points would. Antialiasing has to be off: the blended pixels at the edges of letters would be
// turned into other palette colours by quantise(). Full hinting fits the strokes to the pixel
// grid, which keeps small letters legible without it.
QFont makeFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// A plain convenience over makeFont(); the sizes in use run from 11 for axis labels to 66 for the
// title lettering.
QFont sans(int pixels, bool bold = false) { return makeFont(g_sansFamily, pixels, bold); }
QFont mono(int pixels, bool bold = false) { return makeFont(g_monoFamily, pixels, bold); }

// Draws text in a box; text that would not fit is reported, so nothing is
// ever silently cut off.
void text(QPainter& p, const QRect& box, const QString& s, const QFont& font, const QColor& colour,
          int align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Tests three things: the width of the text, its height and whether the box lies inside the
    // picture. The height gets two pixels of slack, so a 16-pixel box accepts a font whose ascent
    // and descent add up to 18. The box is compared with the device directly, which holds as long
    // as nobody gives the painter a transformation. Two texts that overlap each other are not
    // noticed.
    const QFontMetrics fm(font);
    const QRect device(QPoint(0, 0), QSize(p.device()->width(), p.device()->height()));
    if (fm.horizontalAdvance(s) > box.width() || fm.ascent() + fm.descent() > box.height() + 2
        || !device.contains(box)) {
        std::fprintf(stderr, "resgen: %s: \"%s\" does not fit its %dx%d box at %d,%d\n",
                     qPrintable(g_currentPicture), qPrintable(s), box.width(), box.height(),
                     box.x(), box.y());
        // A misfit is counted and drawing goes on, so the picture is still written and can be
        // looked at to see the trouble.
        ++g_overflowCount;
    }
    // Font and pen stay set on the painter after the call. The other drawing functions here set
    // the pen they need themselves, so none relies on what an earlier one left behind.
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, align, s);
}

// Measures in the same way as text() does, so a box made from this width passes the width test
// there.
int textWidth(const QString& s, const QFont& font) { return QFontMetrics(font).horizontalAdvance(s); }

// ---------------------------------------------------------------------------
// Pixel-exact primitives (fillRect avoids any doubt about line end points)

void hline(QPainter& p, int x1, int x2, int y, const QColor& c)
{
    // Both end points are part of the line, whatever pen the painter has: from 5 to 9 is five
    // pixels. The callers depend on this, as they pass QRect's right() and bottom(), which are the
    // last pixels inside the rectangle.
    p.fillRect(QRect(QPoint(x1, y), QPoint(x2, y)), c);
}

void vline(QPainter& p, int x, int y1, int y2, const QColor& c)
{
    p.fillRect(QRect(QPoint(x, y1), QPoint(x, y2)), c);
}

void outline(QPainter& p, const QRect& r, const QColor& c)
{
    // Stays within r. QPainter's drawRect() with a one-pixel pen would reach one pixel further to
    // the right and down.
    hline(p, r.left(), r.right(), r.top(), c);
    hline(p, r.left(), r.right(), r.bottom(), c);
    vline(p, r.left(), r.top(), r.bottom(), c);
    vline(p, r.right(), r.top(), r.bottom(), c);
}

// One-pixel edge, light from the top left.
void edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // Dark sides first, over their full length; the light ones then end one pixel early. The dark
    // colour so owns the top right and bottom left corners, and only the top left corner is light.
    hline(p, r.left(), r.right(), r.bottom(), bottomRight);
    vline(p, r.right(), r.top(), r.bottom(), bottomRight);
    hline(p, r.left(), r.right() - 1, r.top(), topLeft);
    vline(p, r.left(), r.top(), r.bottom() - 1, topLeft);
}

enum class Bevel { Raised, Sunken };

// The two-pixel 3-D edge of buttons, frames and fields; returns the inside.
QRect bevel(QPainter& p, const QRect& r, Bevel kind)
{
    // Two rings, the outer on r itself and the inner one pixel further in. Sunken swaps light and
    // dark, which is what makes the same shape look pressed in. The middle is not painted, so the
    // caller fills it before or after.
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (kind == Bevel::Raised) {
        edge(p, r, vga::white, vga::black);
        edge(p, inner, vga::silver, vga::grey);
    } else {
        edge(p, r, vga::grey, vga::white);
        edge(p, inner, vga::black, vga::silver);
    }
    return r.adjusted(2, 2, -2, -2);
}

// The one-pixel edge of status-bar panes and headings; returns the inside.
QRect thinBevel(QPainter& p, const QRect& r, Bevel kind)
{
    // A single ring, with grey and not black on the dark side, so it looks flatter than bevel().
    // The inside is one pixel smaller on each side.
    if (kind == Bevel::Raised)
        edge(p, r, vga::white, vga::grey);
    else
        edge(p, r, vga::grey, vga::white);
    return r.adjusted(1, 1, -1, -1);
}

// A white field with a sunken edge (lists, edit boxes, chart panes).
QRect sunkenField(QPainter& p, const QRect& r, const QColor& fill = vga::white)
{
    const QRect inner = bevel(p, r, Bevel::Sunken);
    // Only the inside is filled, and after the bevel, so the edge stays intact.
    p.fillRect(inner, fill);
    return inner;
}

void polygon(QPainter& p, const QPolygon& points, const QColor& fill, const QColor& line)
{
    // drawPolygon() joins the last point to the first, so callers list each corner once. Without
    // the reset at the end, the next ellipse or polygon drawn with this painter would be filled
    // with this colour.
    p.setPen(QPen(line, 1));
    p.setBrush(fill);
    p.drawPolygon(points);
    p.setBrush(Qt::NoBrush);
}

enum class Direction { Up, Down, Left, Right };

// A solid arrow head drawn row by row, so it is symmetric at any size.
void arrowHead(QPainter& p, QPoint tip, Direction dir, int length, const QColor& c)
{
    // Line i lies i pixels behind the tip and reaches i pixels to both sides of it, so a length of
    // 4 gives lines of 1, 3, 5 and 7 pixels. The tip itself is the first of them, and the head
    // extends from there against the direction it points in.
    for (int i = 0; i < length; ++i) {
        switch (dir) {
        case Direction::Up: hline(p, tip.x() - i, tip.x() + i, tip.y() + i, c); break;
        case Direction::Down: hline(p, tip.x() - i, tip.x() + i, tip.y() - i, c); break;
        case Direction::Left: vline(p, tip.x() + i, tip.y() - i, tip.y() + i, c); break;
        case Direction::Right: vline(p, tip.x() - i, tip.y() - i, tip.y() + i, c); break;
        }
    }
}

// A thick line, for chart series and icon strokes.
void stroke(QPainter& p, QPoint a, QPoint b, const QColor& c, int width)
{
    // A chart series is drawn as separate segments, one call each. The square caps lengthen each
    // by half the pen's width at both ends, so that no notch shows where two segments meet at an
    // angle.
    QPen pen(c, width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawLine(a, b);
}

// ---------------------------------------------------------------------------
// Controls

void button(QPainter& p, const QRect& r, const QString& label, bool isDefault = false)
{
    // The face is filled first, because bevel() draws only the edges.
    p.fillRect(r, vga::silver);
    QRect face = r;
    if (isDefault) {
        outline(p, r, vga::black);
        // The black frame of a default button takes its pixel from the button's own area. Default
        // and ordinary buttons of the same r therefore take up the same space and line up in a
        // row.
        face = r.adjusted(1, 1, -1, -1);
    }
    bevel(p, face, Bevel::Raised);
    text(p, face, label, sans(12), vga::black, Qt::AlignCenter);
}

void checkBox(QPainter& p, QPoint topLeft, bool checked, const QString& label)
{
    // The bevel takes two pixels on each side of the 13x13 box, which leaves 9x9 for the tick.
    const QRect box(topLeft, QSize(13, 13));
    const QRect inside = sunkenField(p, box);
    if (checked) {
        // The classic three-pixel-thick tick.
        for (int i = 0; i < 7; ++i) {
            // Seven columns, each three pixels high. Their tops lie 3, 4, 5, 4, 3, 2 and 1 pixels
            // below the top of the inside: two steps down to the foot of the tick, then four up.
            // The lowest pixel is at 5 + 2 = 7, still within the nine rows.
            const int x = inside.left() + 1 + i;
            const int y = i < 3 ? inside.top() + 3 + i : inside.top() + 5 - (i - 2);
            vline(p, x, y, y + 2, vga::black);
        }
    }
    // The label's box is 17 pixels high and starts 2 above the 13-pixel square, so both share the
    // same middle line and the text is centred on the box.
    text(p, QRect(box.right() + 6, box.top() - 2, textWidth(label, sans(12)) + 2, 17), label, sans(12),
         vga::black);
}

// An etched frame with its title in a gap of the top line; returns the inside.
QRect groupBox(QPainter& p, const QRect& r, const QString& title)
{
    // The frame starts 7 pixels down, which puts its top line through the middle of the 15-pixel
    // label drawn from r.top().
    const QRect frame = r.adjusted(0, 7, 0, 0);
    // The etched look comes from two outlines one pixel apart. White goes first, shifted right and
    // down, and the grey one then covers it where they cross.
    outline(p, frame.adjusted(1, 1, 0, 0), vga::white);
    outline(p, frame.adjusted(0, 0, -1, -1), vga::grey);
    const QFont font = sans(12);
    const QRect label(r.left() + 8, r.top(), textWidth(title, font) + 6, 15);
    // Wipes out the piece of the frame behind the title, so it has to come after both outlines and
    // before the text. The colour is right only on a silver background.
    p.fillRect(label, vga::silver);
    text(p, label, title, font, vga::black, Qt::AlignCenter);
    // Measured from r, the contents start 21 pixels below the top, 7 + 14, and 8 pixels in from
    // the other three sides.
    return frame.adjusted(8, 14, -8, -8);
}

// thumbStart and thumbLength are fractions of the track between the two arrow buttons. They are
// not clamped, so their sum has to stay at or below 1 to keep the thumb off the lower button.
void scrollBarV(QPainter& p, const QRect& r, double thumbStart, double thumbLength)
{
    const int side = r.width();
    // The track is the familiar fine white and silver checkerboard.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            p.fillRect(QRect(x, y, 1, 1), (x + y) % 2 ? vga::white : vga::silver);

    // The arrow buttons are squares with the bar's width as their side. They are painted over the
    // ends of the checkerboard, which was drawn along the whole of r.
    const QRect up(r.left(), r.top(), side, side);
    const QRect down(r.left(), r.bottom() - side + 1, side, side);
    for (const QRect& b : {up, down}) {
        p.fillRect(b, vga::silver);
        bevel(p, b, Bevel::Raised);
    }
    arrowHead(p, QPoint(up.center().x(), up.center().y() - 2), Direction::Up, 4, vga::black);
    arrowHead(p, QPoint(down.center().x(), down.center().y() + 1), Direction::Down, 4, vga::black);

    // In the catalogue the bar is 267 pixels high and 16 wide, so the track is 267 - 32 = 235.
    // Showing 14 of 87 tests gives a thumb of int(235 * 14 / 87) = 37 pixels. A very small
    // fraction still gets half a button's height, so the thumb cannot vanish.
    const int track = r.height() - 2 * side;
    const QRect thumb(r.left(), up.bottom() + 1 + int(track * thumbStart), side,
                      qMax(side / 2, int(track * thumbLength)));
    p.fillRect(thumb, vga::silver);
    bevel(p, thumb, Bevel::Raised);
}

// One section of a status bar: its text and its width in pixels.
struct Pane {
    QString text;
    int width; // 0 takes the rest
};

// A status bar along the bottom of r; returns what is left above it.
QRect statusBar(QPainter& p, const QRect& r, const std::vector<Pane>& panes)
{
    // Takes the bar's 22 pixels off the bottom of the given area. A window's drawing code calls
    // this right after drawWindow() and lays out its contents in the returned rectangle only.
    const int height = 22;
    const QRect bar(r.left(), r.bottom() - height + 1, r.width(), height);
    p.fillRect(bar, vga::silver);
    hline(p, bar.left(), bar.right(), bar.top(), vga::white);
    int x = bar.left() + 2;
    for (const Pane& pane : panes) {
        // A width of 0 stretches the pane to 2 pixels before the bar's right end. Nothing fits
        // after such a pane, so it has to be the last in the list.
        const int w = pane.width > 0 ? pane.width : bar.right() - 2 - x + 1;
        // The pane is 17 pixels high, and its edge leaves 15 for the text.
        const QRect inside = thinBevel(p, QRect(x, bar.top() + 3, w, height - 5), Bevel::Sunken);
        text(p, inside.adjusted(4, 0, -2, 0), pane.text, sans(12), vga::black);
        x += w + 3;
    }
    return QRect(r.left(), r.top(), r.width(), r.height() - height);
}

// Text with its access key underlined, as menus and buttons show them.
void mnemonicText(QPainter& p, QPoint topLeft, int height, const QString& s, const QFont& font)
{
    // Only the first letter can be the access key; the underline is as wide as that letter, less a
    // pixel for the space after it.
    const QFontMetrics fm(font);
    const QRect box(topLeft, QSize(fm.horizontalAdvance(s) + 1, height));
    text(p, box, s, font, vga::black);
    // Works out the baseline as vertical centring in text() places it, by putting a line of
    // fm.height() in the middle of the box. If the alignment used there changes, the underline
    // moves away from the letters.
    const int baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    hline(p, box.left(), box.left() + fm.horizontalAdvance(s.left(1)) - 2, baseline + 2, vga::black);
}

// ---------------------------------------------------------------------------
// Hardware drawings shared by slides and icons

// A tower file server, seen from the front.
void drawServerTower(QPainter& p, const QRect& body)
{
    // Every measure is derived from the body's size, so one function serves the 10x14 picture in a
    // window's caption, the program icon and the large tower of the title slide.
    p.fillRect(body, vga::silver);
    outline(p, body, vga::black);
    const QRect face = thinBevel(p, body.adjusted(1, 1, -1, -1), Bevel::Raised);
    const int margin = qMax(1, face.width() / 6);
    const int left = face.left() + margin;
    const int right = face.right() - margin;

    // The caption picture, 14 pixels high, ends here: two bays of at least 4 pixels each, a floppy
    // slot and lights would run into one another.
    if (body.height() < 24) {
        // Too small for detail: one drive slot and the power light.
        hline(p, left, right, face.top() + face.height() / 4, vga::black);
        p.fillRect(QRect(left, face.bottom() - 2, 2, 2), vga::lime);
        return;
    }

    // Two drive bays, a floppy slot, lights and a grille.
    const int bayHeight = qMax(4, body.height() / 9);
    int y = face.top() + margin;
    for (int i = 0; i < 2; ++i) {
        const QRect bay(left, y, right - left + 1, bayHeight);
        outline(p, bay, vga::grey);
        hline(p, bay.left() + 2, bay.right() - 2, bay.center().y(), vga::black);
        y += bayHeight + 2;
    }
    // Starts a third of the way across and is two thirds wide, so it ends near the right edge of
    // the bays above. Three rows are just enough for an outline with the slot in between.
    const QRect floppy(left + (right - left) / 3, y + 2, (right - left) * 2 / 3, 3);
    outline(p, floppy, vga::grey);
    hline(p, floppy.left() + 1, floppy.right() - 1, floppy.top() + 1, vga::black);

    // Lights of 3 pixels from a width of 30 on, otherwise 2; the 17-pixel tower of the program
    // icon gets the small ones.
    const int lightSize = body.width() >= 30 ? 3 : 2;
    const int lightsY = floppy.bottom() + 2 + bayHeight / 2;
    p.fillRect(QRect(left, lightsY, lightSize, lightSize), vga::lime);
    p.fillRect(QRect(left + lightSize + 2, lightsY, lightSize, lightSize), vga::yellow);

    // The grille is drawn from the bottom up, a line every third pixel. It ends at whichever limit
    // comes first: the space below the lights, or a third of the body's height. On short towers
    // the first limit keeps it from running through the lights.
    for (int gy = face.bottom() - margin; gy > lightsY + 2 * lightSize + 2 && gy > face.bottom() - body.height() / 3;
         gy -= 3)
        hline(p, left, right, gy, vga::grey);
}

// A desktop workstation: monitor on a stand, keyboard in front.
void drawWorkstation(QPainter& p, const QRect& r)
{
    // For the 48-pixel-high station of the console slide, the monitor takes 36 rows, the stand 2
    // and the keyboard the remaining 10.
    const int monitorHeight = r.height() * 3 / 4;
    const QRect monitor(r.left() + 2, r.top(), r.width() - 4, monitorHeight);
    p.fillRect(monitor, vga::silver);
    outline(p, monitor, vga::black);
    const QRect screen = monitor.adjusted(4, 4, -4, -5);
    p.fillRect(screen, vga::teal);
    outline(p, screen, vga::grey);
    // A small window on the screen, so it reads as a PC at work.
    const QRect window(screen.left() + 3, screen.top() + 3, screen.width() * 2 / 3, screen.height() - 6);
    // The window's size is taken from the screen, three pixels in from its top and left. Two navy
    // rows below are painted over the white as its title bar.
    p.fillRect(window, vga::white);
    hline(p, window.left(), window.right(), window.top(), vga::navy);
    hline(p, window.left(), window.right(), window.top() + 1, vga::navy);

    const QRect stand(r.center().x() - 4, monitor.bottom() + 1, 9, 2);
    p.fillRect(stand, vga::grey);
    // The keyboard takes whatever height is left under the stand, so rounding in the monitor's
    // height never leaves a gap at the bottom.
    const QRect keyboard(r.left(), stand.bottom() + 1, r.width(), r.bottom() - stand.bottom());
    p.fillRect(keyboard, vga::silver);
    outline(p, keyboard, vga::black);
}

// A yellow lightning bolt filling r: the power Tarvex puts behind a server.
void drawLightningBolt(QPainter& p, const QRect& r)
{
    // Turns fractions of r into pixels. Multiplying by the width or height less one puts 0.0 on
    // the first and 1.0 on the last pixel, so the outline cannot leave r.
    const auto at = [&](double fx, double fy) {
        return QPoint(r.left() + qRound(fx * (r.width() - 1)), r.top() + qRound(fy * (r.height() - 1)));
    };
    polygon(p,
            QPolygon({at(0.45, 0.0), at(1.0, 0.0), at(0.65, 0.38), at(0.95, 0.38), at(0.1, 1.0), at(0.38, 0.5),
                      at(0.05, 0.5)}),
            vga::yellow, vga::black);
}

// ---------------------------------------------------------------------------
// Window frame

QRect captionButton(QPainter& p, const QRect& r)
{
    // Fills and bevels one caption button and returns the inside, on which the caller draws the
    // symbol. A 16x14 button leaves 12x10 for it.
    p.fillRect(r, vga::silver);
    return bevel(p, r, Bevel::Raised);
}

// Draws a top-level window filling r: frame, caption, menu bar.
// Returns the client area.
QRect drawWindow(QPainter& p, const QRect& r, const QString& title, const QStringList& menus)
{
    // Everything is measured from the inside of the frame, which is 3 pixels in from r: 2 of bevel
    // and 1 of plain silver. Caption, menu bar and the two lines under the menu take 38 rows from
    // the top; the rest is returned. A window 345 pixels high has a client area 301 high.
    p.fillRect(r, vga::silver);
    const QRect inside = bevel(p, r, Bevel::Raised).adjusted(1, 1, -1, -1);

    const QRect caption(inside.left(), inside.top(), inside.width(), 18);
    p.fillRect(caption, vga::navy);
    drawServerTower(p, QRect(caption.left() + 4, caption.top() + 2, 10, 14));
    // The title gives up 80 pixels of the caption: 20 on the left for the tower and 60 on the
    // right. The leftmost button starts 51 pixels before the right edge, so a title that passes
    // the check in text() cannot run under the buttons.
    text(p, QRect(caption.left() + 20, caption.top(), caption.width() - 80, caption.height()), title,
         sans(12, true), vga::white);

    // Minimise, maximise, close.
    const int by = caption.top() + 2;
    // The three buttons are placed from the right. Close stands 2 pixels apart from maximise,
    // while maximise and minimise touch, each being 16 wide and 16 away from the other.
    const QRect close(caption.right() - 17, by, 16, 14);
    const QRect maximise(close.left() - 18, by, 16, 14);
    const QRect minimise(maximise.left() - 16, by, 16, 14);
    QRect face = captionButton(p, minimise);
    p.fillRect(QRect(face.left() + 3, face.bottom() - 3, 6, 2), vga::black);
    face = captionButton(p, maximise);
    const QRect box(face.left() + 2, face.top() + 1, 9, 8);
    outline(p, box, vga::black);
    hline(p, box.left(), box.right(), box.top() + 1, vga::black);
    face = captionButton(p, close);
    // Both strokes of the cross are drawn row by row with marks two pixels wide, one moving right
    // from column 3 and the other left from column 8.
    for (int i = 0; i < 6; ++i) {
        p.fillRect(QRect(face.left() + 3 + i, face.top() + 2 + i, 2, 1), vga::black);
        p.fillRect(QRect(face.left() + 8 - i, face.top() + 2 + i, 2, 1), vga::black);
    }

    const QRect menuBar(inside.left(), caption.bottom() + 1, inside.width(), 19);
    const QFont font = sans(12);
    int x = menuBar.left() + 6;
    for (const QString& menu : menus) {
        mnemonicText(p, QPoint(x, menuBar.top()), menuBar.height(), menu, font);
        // Moves on by the text's width and a fixed gap. Nothing wraps: menus that no longer fit
        // end up outside the picture, and text() reports them.
        x += textWidth(menu, font) + 14;
    }
    // Grey on the menu bar's last row and white on the row below make an etched line. The client
    // area therefore starts two rows after menuBar.bottom().
    hline(p, inside.left(), inside.right(), menuBar.bottom(), vga::grey);
    hline(p, inside.left(), inside.right(), menuBar.bottom() + 1, vga::white);

    return QRect(QPoint(inside.left(), menuBar.bottom() + 2), inside.bottomRight());
}

// ---------------------------------------------------------------------------
// Tables and lists

struct Column {
    QString title;
    // Such a column is given everything from its left edge to the table's right edge, so it has to
    // be the last one. A flexible column further left needs its width worked out by the caller.
    int width; // 0 takes the rest
    // Horizontal alignment only, for the heading and the cells alike; drawTable() adds the
    // vertical centring.
    int align = Qt::AlignLeft;
};

struct TableStyle {
    int rowHeight = 18;
    bool header = true;
    bool gridLines = false;
    // Counts data rows from 0, without the heading; -1 matches no row.
    int selectedRow = -1;
    // Optional per-cell text colour and boldness.
    std::function<QColor(int row, int column)> colour;
    // Both functions may be left empty, which gives black text in normal weight; drawTable() tests
    // them before each call. The row number does not count the heading.
    std::function<bool(int row, int column)> bold;
};

// Draws a table into a white area r; columns are laid out left to right.
void drawTable(QPainter& p, const QRect& r, const std::vector<Column>& columns,
               const std::vector<QStringList>& rows, const TableStyle& style)
{
    // Neither the rows nor the columns are clipped to r. The caller has to give a rectangle high
    // enough for all the rows and the heading.
    p.fillRect(r, vga::white);
    std::vector<int> lefts, widths;
    int x = r.left();
    // Works out the columns' places once, for the headings and the rows alike.
    for (const Column& c : columns) {
        const int w = c.width > 0 ? c.width : r.right() - x + 1;
        lefts.push_back(x);
        widths.push_back(w);
        x += w;
    }

    int y = r.top();
    if (style.header) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const QRect cell(lefts[c], y, widths[c], style.rowHeight);
            p.fillRect(cell, vga::silver);
            // Two edges, the second a pixel shorter to the right and below, make each heading look
            // like a raised button with a black and a grey line on its dark sides.
            edge(p, cell, vga::white, vga::black);
            edge(p, cell.adjusted(0, 0, -1, -1), vga::white, vga::grey);
            text(p, cell.adjusted(5, 0, -5, 0), columns[c].title, sans(12), vga::black,
                 columns[c].align | Qt::AlignVCenter);
        }
        y += style.rowHeight;
    }

    for (size_t row = 0; row < rows.size(); ++row) {
        const QRect line(r.left(), y, r.width(), style.rowHeight);
        const bool selected = int(row) == style.selectedRow;
        // The bar leaves the row's last pixel line free, where the grid line goes when there is
        // one.
        if (selected)
            p.fillRect(line.adjusted(0, 0, 0, -1), vga::navy);
        // Stops at the shorter of the two, so a row may have fewer cells than there are columns,
        // and surplus cells are ignored.
        for (size_t c = 0; c < columns.size() && c < size_t(rows[row].size()); ++c) {
            const QRect cell(lefts[c], y, widths[c], style.rowHeight);
            QColor colour = style.colour ? style.colour(int(row), int(c)) : vga::black;
            // Overrides the caller's colour as well, since black or any dark colour would be hard
            // to read on the navy bar.
            if (selected)
                colour = vga::white;
            const bool bold = style.bold && style.bold(int(row), int(c));
            text(p, cell.adjusted(5, 0, -5, 0), rows[row][c], sans(12, bold), colour,
                 columns[c].align | Qt::AlignVCenter);
        }
        // After this step y - 1 is the last pixel line of the row just drawn; the grid line below
        // counts on that.
        y += style.rowHeight;
        if (style.gridLines)
            hline(p, r.left(), r.right(), y - 1, vga::silver);
    }
    // The vertical lines come after all the rows, because a selected row's bar would otherwise
    // cover them. Each one takes the last pixel of the column to its left, starts under the
    // heading and ends with the last row drawn.
    if (style.gridLines)
        for (size_t c = 1; c < columns.size(); ++c)
            vline(p, lefts[c] - 1, r.top() + (style.header ? style.rowHeight : 0), y - 1, vga::silver);
}

// ---------------------------------------------------------------------------
// Charts

struct Axis {
    // hi has to be greater than lo and step greater than 0 wherever the axis is used: the scaling
    // divides by hi - lo, and the tick loops add step until they pass hi. An x axis of zeros is
    // allowed only together with categories, when neither happens.
    double lo, hi, step;
    QString title;
};

// The scales of one chart. The drawing functions all turn values into pixels through it, so frame,
// bars and lines agree as long as they are given the same Plot.
struct Plot {
    QRect area;
    Axis x;
    Axis y;
    // A second scale on the right-hand side, for a series measured in another unit. Without a
    // value the right axis is not drawn.
    std::optional<Axis> y2;
    QStringList categories; // when set, x is one slot per category

    // lo falls on the first pixel column of the area and hi on the last, hence the width less one.
    int xAt(double v) const { return area.left() + qRound((v - x.lo) / (x.hi - x.lo) * (area.width() - 1)); }
    int yAt(double v, const Axis& a) const
    {
        // Pixel rows count downwards, so the height is subtracted from the bottom. In the
        // throughput chart the area is 103 rows high: 1940 on a scale from 0 to 2500 is 0.776 *
        // 102, so 79 rows above the axis.
        return area.bottom() - qRound((v - a.lo) / (a.hi - a.lo) * (area.height() - 1));
    }
    // Needs at least one category, or it divides by zero. The division drops the remainder, which
    // stays empty at the right: 368 pixels for 7 categories give slots of 52 and 4 pixels over.
    int slotWidth() const { return area.width() / int(categories.size()); }
    int slotLeft(int i) const { return area.left() + i * slotWidth(); }
};

QString number(double v) { return QString::number(v, 'f', 0); }

// Serves both sides: right only mirrors the ticks and texts, while the scale comes from the axis
// passed in. Passing plot.y2's axis with right set to false would label the wrong side.
void drawYAxisLabels(QPainter& p, const Plot& plot, const Axis& axis, bool right)
{
    const QFont font = sans(11);
    const int axisX = right ? plot.area.right() : plot.area.left();
    // The small allowance keeps the last tick: adding step again and again may end a hair above hi
    // in floating point. The grid and the x axis use the same one.
    for (double v = axis.lo; v <= axis.hi + 1e-9; v += axis.step) {
        const int y = plot.yAt(v, axis);
        if (right) {
            hline(p, axisX + 1, axisX + 4, y, vga::black);
            // The text box is 16 pixels high and starts 8 above the tick, which centres the number
            // on it. The chart's margins have to leave room for these 40 pixels beside the area.
            text(p, QRect(axisX + 7, y - 8, 40, 16), number(v), font, vga::black);
        } else {
            hline(p, axisX - 4, axisX - 1, y, vga::black);
            text(p, QRect(axisX - 47, y - 8, 40, 16), number(v), font, vga::black,
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Axis titles sit above the axes, level and easy to read.
    const QFont titleFont = sans(11, true);
    // The box is exactly as wide as the title needs and starts 22 pixels above the area, so the
    // area must not be closer than that to whatever is above it.
    const int w = textWidth(axis.title, titleFont) + 2;
    const QRect box(right ? plot.area.right() + 12 - w : plot.area.left() - 12, plot.area.top() - 22, w, 16);
    text(p, box, axis.title, titleFont, vga::black, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// Background, grid, axes, tick labels and axis titles.
void drawPlotFrame(QPainter& p, const Plot& plot)
{
    // Has to be called before the bars or lines, since it fills the area with white.
    const QRect& a = plot.area;
    p.fillRect(a, vga::white);
    // Starts one step above lo, where the axis itself is going to be. Grid lines follow the
    // left-hand scale only.
    for (double v = plot.y.lo + plot.y.step; v < plot.y.hi + 1e-9; v += plot.y.step)
        hline(p, a.left() + 1, a.right(), plot.yAt(v, plot.y), vga::silver);

    drawYAxisLabels(p, plot, plot.y, false);
    if (plot.y2)
        drawYAxisLabels(p, plot, *plot.y2, true);

    const QFont font = sans(11);
    // With categories each name is centred under its slot and the x axis's numbers are not used at
    // all; otherwise there is a tick and a number for every step.
    if (!plot.categories.isEmpty()) {
        for (int i = 0; i < plot.categories.size(); ++i)
            text(p, QRect(plot.slotLeft(i), a.bottom() + 4, plot.slotWidth(), 16), plot.categories[i], font,
                 vga::black, Qt::AlignCenter);
    } else {
        for (double v = plot.x.lo; v <= plot.x.hi + 1e-9; v += plot.x.step) {
            const int x = plot.xAt(v);
            vline(p, x, a.bottom() + 1, a.bottom() + 4, vga::black);
            text(p, QRect(x - 20, a.bottom() + 5, 40, 16), number(v), font, vga::black, Qt::AlignCenter);
        }
    }
    const QFont titleFont = sans(11, true);
    text(p, QRect(a.left(), a.bottom() + 21, a.width(), 16), plot.x.title, titleFont, vga::black, Qt::AlignCenter);

    // The axes come last, so that no grid line or background covers them.
    vline(p, a.left(), a.top(), a.bottom(), vga::black);
    hline(p, a.left(), a.right(), a.bottom(), vga::black);
    if (plot.y2)
        vline(p, a.right(), a.top(), a.bottom(), vga::black);
}

// Bars in groups, one group per category and one bar per series.
void drawBars(QPainter& p, const Plot& plot, const std::vector<std::vector<double>>& series,
              const std::vector<QColor>& colours, bool valueLabels)
{
    // Bars take three fifths of a slot and the rest separates the groups. In the comparison chart
    // a slot is 90 pixels: 54 for two bars of 27, with 18 free on each side. The limit of 40 keeps
    // bars slim in a chart with few categories. There has to be at least one series.
    const int slot = plot.slotWidth();
    const int barWidth = qMin(40, (slot * 3 / 5) / int(series.size()));
    const int groupWidth = barWidth * int(series.size());
    for (int i = 0; i < plot.categories.size(); ++i) {
        int x = plot.slotLeft(i) + (slot - groupWidth) / 2;
        for (size_t s = 0; s < series.size(); ++s) {
            // Each series needs a value for every category, and there has to be a colour for every
            // series; neither is checked here.
            const double v = series[s][i];
            // The bar ends one row above the area's bottom and leaves the black axis line visible
            // there.
            const QRect bar(QPoint(x, plot.yAt(v, plot.y)), QPoint(x + barWidth - 1, plot.area.bottom() - 1));
            p.fillRect(bar, colours[s]);
            outline(p, bar, vga::black);
            // The label's box stands directly on top of the bar, so the scale has to leave some 16
            // rows above the highest value, or the number runs into whatever is above the chart.
            if (valueLabels)
                text(p, QRect(bar.center().x() - 25, bar.top() - 16, 50, 15), number(v), sans(11), vga::black,
                     Qt::AlignCenter);
            x += barWidth;
        }
    }
}

enum class Marker { Square, Diamond, Triangle };

// All three are centred near c and a little wider than the two-pixel series line, so that the
// points stand out. The square has a black outline, the other two are plain.
void drawMarker(QPainter& p, QPoint c, Marker m, const QColor& colour)
{
    switch (m) {
    case Marker::Square:
        p.fillRect(QRect(c.x() - 3, c.y() - 3, 7, 7), colour);
        outline(p, QRect(c.x() - 3, c.y() - 3, 7, 7), vga::black);
        break;
    case Marker::Diamond:
        // Drawn outwards from the middle row, which is 9 pixels wide, to single pixels at the top
        // and bottom. For i = 0 both lines are the same row.
        for (int i = 0; i <= 4; ++i) {
            hline(p, c.x() - (4 - i), c.x() + (4 - i), c.y() - i, colour);
            hline(p, c.x() - (4 - i), c.x() + (4 - i), c.y() + i, colour);
        }
        break;
    case Marker::Triangle:
        // The tip is 4 rows above the point and the base 2 below it, 13 pixels wide.
        arrowHead(p, QPoint(c.x(), c.y() - 4), Direction::Up, 7, colour);
        break;
    }
}

void drawLineSeries(QPainter& p, const Plot& plot, const Axis& axis, const std::vector<QPointF>& points,
                    const QColor& colour, Marker marker)
{
    // The axis is passed separately because x is shared while y belongs to either the left or the
    // right scale. Points are joined in the order given, so they should be sorted by x.
    std::vector<QPoint> pixels;
    for (const QPointF& pt : points)
        pixels.emplace_back(plot.xAt(pt.x()), plot.yAt(pt.y(), axis));
    for (size_t i = 1; i < pixels.size(); ++i)
        stroke(p, pixels[i - 1], pixels[i], colour, 2);
    // A second loop, so that the markers lie on top of both segments that meet at a point. A
    // single point gets a marker and no line.
    for (const QPoint& px : pixels)
        drawMarker(p, px, marker, colour);
}

struct LegendItem {
    QString label;
    QColor colour;
};

// A one-row legend ending at topRight.x(); returns its rectangle.
QRect drawLegend(QPainter& p, QPoint topRight, const std::vector<LegendItem>& items)
{
    // The width has to be known before anything is drawn, because the box is placed by its right
    // end.
    const QFont font = sans(12);
    // Each item takes 30 pixels and its text: 14 for the swatch, 4 and 12 for gaps. The loop below
    // steps by the same amount, 14 + 4 + (text + 2) + 10. A change to one of the two has to be
    // made in the other, or the last label no longer ends inside the box.
    int width = 8;
    for (const LegendItem& item : items)
        width += 14 + 4 + textWidth(item.label, font) + 12;
    const QRect box(topRight.x() - width + 1, topRight.y(), width, 22);
    p.fillRect(box, vga::white);
    outline(p, box, vga::black);
    int x = box.left() + 8;
    for (const LegendItem& item : items) {
        const QRect swatch(x, box.top() + 5, 14, 12);
        p.fillRect(swatch, item.colour);
        outline(p, swatch, vga::black);
        const int w = textWidth(item.label, font) + 2;
        text(p, QRect(swatch.right() + 5, box.top() + 2, w, 18), item.label, font, vga::black);
        x += 14 + 4 + w + 10;
    }
    return box;
}

// A results window: frame, white page with heading and sub-heading.
// Returns the page area below the headings.
QRect chartWindow(QPainter& p, const QRect& r, const QString& title, const QString& heading,
                  const QString& subheading, const std::vector<Pane>& status)
{
    // Shared by the throughput, utilisation, report and comparison slides, whose charts and tables
    // are laid out in the rectangle returned here.
    QRect client = drawWindow(p, r, title, {"File", "Edit", "View", "Results", "Window", "Help"});
    client = statusBar(p, client, status);
    const QRect page = sunkenField(p, client.adjusted(2, 2, -2, -2));
    text(p, QRect(page.left() + 10, page.top() + 6, page.width() - 20, 18), heading, sans(13, true), vga::navy);
    text(p, QRect(page.left() + 10, page.top() + 24, page.width() - 20, 16), subheading, sans(12), vga::black);
    // Only the top edge moves, by the 44 rows of the two headings. Negative offsets from the
    // returned top still lie on the white page, which the utilisation slide uses for its legend.
    return page.adjusted(0, 44, 0, 0);
}

// ---------------------------------------------------------------------------
// Slides

// 300: the console, scripts on the left driving workstations on the right.
void drawConsoleSlide(QPainter& p, const QRect& r)
{
    // The status bar is taken off the client area first; everything below is then laid out in what
    // remains, so a different slide size moves the parts along. If one becomes too small for its
    // text, text() reports it.
    QRect client = drawWindow(p, r, "Tarvex Console - OFFICE.SET", {"File", "Edit", "Run", "Scripts", "View", "Help"});
    client = statusBar(p, client, {{"4 clients running", 130}, {"Server: FS1", 110}, {"Elapsed 00:12:45", 0}});

    const QRect left(client.left() + 8, client.top() + 6, 150, client.height() - 12);
    text(p, QRect(left.left(), left.top(), left.width(), 16), "Workload scripts:", sans(12), vga::black);
    // Leaves 18 rows above for the label and 32 below for the two buttons. The eight rows of 17
    // need 136, and on this slide the field has 172 inside its edge.
    const QRect listFrame(left.left(), left.top() + 18, left.width(), left.height() - 18 - 32);
    TableStyle listStyle;
    listStyle.header = false;
    listStyle.rowHeight = 17;
    listStyle.selectedRow = 0;
    // One column of width 0 fills the whole list, and its empty title is never shown because the
    // heading is turned off.
    drawTable(p, sunkenField(p, listFrame), {{"", 0}},
              {{"OFFICE.SCR"}, {"MAILHVY.SCR"}, {"DBASE.SCR"}, {"CADLOAD.SCR"}, {"COPYBIG.SCR"},
               {"RANDIO.SCR"}, {"PAYROLL.SCR"}, {"BACKUP.SCR"}},
              listStyle);
    button(p, QRect(left.left(), left.bottom() - 24, 72, 25), "Start", true);
    // Starts 71 pixels before the list's right edge and is 72 wide, so it ends exactly on that
    // edge.
    button(p, QRect(left.right() - 71, left.bottom() - 24, 72, 25), "Stop");

    const QRect net = groupBox(p, QRect(left.right() + 12, client.top() + 2, client.right() - left.right() - 19,
                                        client.height() - 6),
                               "Test network");
    // Server at the top, a cable below it, workstations hanging off the cable.
    const QRect server(net.center().x() - 20, net.top() + 2, 40, 62);
    drawServerTower(p, server);
    text(p, QRect(server.right() + 10, server.top() + 14, 100, 16), "FS1", sans(12, true), vga::black);
    text(p, QRect(server.right() + 10, server.top() + 30, 100, 16), "File server", sans(12), vga::black);

    const int busY = server.bottom() + 16;
    const int stations = 4;
    // Each station is centred in a quarter of the frame's width, the first one half a quarter in.
    const int spacing = net.width() / stations;
    const int firstX = net.left() + spacing / 2;
    const int lastX = firstX + (stations - 1) * spacing;
    // The cable from the server is 3 pixels wide around its centre and goes down to the first row
    // of the bus, so there is no gap between them.
    p.fillRect(QRect(server.center().x() - 1, server.bottom() + 1, 3, busY - server.bottom()), vga::black);
    // The 3 extra pixels make the bus cover the full width of the outermost drop cables, one pixel
    // beyond their centres on either side.
    p.fillRect(QRect(firstX - 1, busY, lastX - firstX + 3, 3), vga::black);

    const QStringList names = {"WS01", "WS02", "WS03", "WS04"};
    const QStringList scripts = {"OFFICE", "MAILHVY", "DBASE", "OFFICE"};
    // The drop cable is drawn from below the bus to the row above the monitor. The name and script
    // of station i come from the two lists above, which need an entry for every station.
    for (int i = 0; i < stations; ++i) {
        const int cx = firstX + i * spacing;
        const QRect station(cx - 26, busY + 18, 52, 48);
        p.fillRect(QRect(cx - 1, busY + 3, 3, station.top() - busY - 3), vga::black);
        drawWorkstation(p, station);
        text(p, QRect(cx - 40, station.bottom() + 4, 80, 16), names[i], sans(12, true), vga::black, Qt::AlignCenter);
        text(p, QRect(cx - 40, station.bottom() + 20, 80, 16), scripts[i], sans(11), vga::navy, Qt::AlignCenter);
    }
}

// Splash and closing screens share one look: navy with a raised silver rim.
QRect drawPanel(QPainter& p, const QRect& r)
{
    // The rim takes 8 pixels on each side: a raised edge of 2, a flat band of 4 and a sunken edge
    // of 2. The slides place their contents in the returned navy area.
    p.fillRect(r, vga::silver);
    QRect inside = bevel(p, r, Bevel::Raised).adjusted(4, 4, -4, -4);
    inside = bevel(p, inside, Bevel::Sunken);
    p.fillRect(inside, vga::navy);
    return inside;
}

// Large lettering with a hard drop shadow.
void shadowText(QPainter& p, const QRect& box, const QString& s, const QFont& font, const QColor& colour,
                int align = Qt::AlignCenter)
{
    // The shadow is drawn first and the lettering over it. Its box is 3 pixels further right and
    // down and is checked by text() as well, so the original box needs that much room to the
    // picture's edge.
    text(p, box.translated(3, 3), s, font, vga::black, align);
    text(p, box, s, font, colour, align);
}

// 301: title screen.
void drawTitleSlide(QPainter& p, const QRect& r)
{
    const QRect in = drawPanel(p, r);
    const int top = in.top() + (in.height() - 30 - 150) / 2;
    const QRect server(in.left() + 36, top + 12, 64, 110);
    drawServerTower(p, server);
    // Overlaps the tower by some 10 pixels, so it has to be drawn after it.
    drawLightningBolt(p, QRect(server.right() - 10, server.top() + 50, 34, 60));

    const QRect words(server.right() + 30, top, in.right() - server.right() - 50, 150);
    shadowText(p, QRect(words.left(), words.top(), words.width(), 76), "TARVEX", sans(66, true), vga::white);
    // Two one-pixel lines next to each other make a rule of two pixels.
    hline(p, words.left() + 4, words.right() - 4, words.top() + 86, vga::yellow);
    hline(p, words.left() + 4, words.right() - 4, words.top() + 87, vga::yellow);
    text(p, QRect(words.left(), words.top() + 96, words.width(), 22), "File Server Workload Simulation",
         sans(17, true), vga::yellow, Qt::AlignCenter);
    text(p, QRect(words.left(), words.top() + 124, words.width(), 16), "Version 2.1", sans(12), vga::white,
         Qt::AlignCenter);

    text(p, QRect(in.left(), in.bottom() - 30, in.width(), 16), "Copyright (c) 1996 Brightwater Load Systems Ltd.", sans(11),
         vga::silver, Qt::AlignCenter);
}

// 302: the test catalogue, first page of the 87 tests.
void drawCatalogueSlide(QPainter& p, const QRect& r)
{
    QRect client = drawWindow(p, r, "Tarvex - Test Catalogue", {"File", "Edit", "View", "Run", "Help"});
    client = statusBar(p, client, {{"87 tests", 90}, {"Selected: 004 Random read 64 KB", 0}});
    const QRect field = sunkenField(p, client.adjusted(4, 4, -4, -4));
    const int scrollWidth = 16;
    // The thumb's length is the share of the tests on show: the 14 rows below out of 87. When rows
    // are added or removed, the 14 has to follow.
    scrollBarV(p, QRect(field.right() - scrollWidth + 1, field.top(), scrollWidth, field.height()), 0.0, 14.0 / 87);

    const int numberWidth = 46;
    const int typeWidth = 86;
    // The flexible column is the middle one, so it cannot use a width of 0, which would push the
    // type column past the right edge. Its width is worked out here, with the scroll bar's pixels
    // left out as well.
    const int nameWidth = field.width() - scrollWidth - numberWidth - typeWidth;
    TableStyle style;
    style.rowHeight = 17;
    // Counted from 0, so this is test 004. The status bar names the same test in a text of its
    // own, which has to be changed along with it.
    style.selectedRow = 3;
    drawTable(p, field.adjusted(0, 0, -scrollWidth, 0),
              {{"No.", numberWidth}, {"Test name", nameWidth}, {"Type", typeWidth}},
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

// One line of script, coloured the way the editor shows it.
void drawScriptLine(QPainter& p, QPoint topLeft, int height, const QString& line, bool selected)
{
    // Words are coloured one by one but placed by character column, so the text lines up as in a
    // real editor even where a bold word stands next to plain ones. This works only with a
    // fixed-width font.
    const QFont plain = mono(12);
    const int charWidth = QFontMetrics(plain).horizontalAdvance(QLatin1Char('M'));
    static const QStringList commands = {"OPEN", "READ", "WRITE", "SEEK", "LOCK", "UNLOCK",
                                         "CLOSE", "LOOP", "ENDLOOP", "WAIT"};
    const QString trimmed = line.trimmed();
    const bool comment = trimmed.startsWith(';');

    int column = 0;
    bool first = true;
    // split() keeps the empty parts between neighbouring spaces, and each of them advances the
    // column by one. In LOOP followed by four spaces and 200, the column goes to 5 after LOOP and
    // then to 6, 7 and 8, which is where 200 belongs.
    for (const QString& word : line.split(' ')) {
        if (!word.isEmpty()) {
            QColor colour = vga::black;
            bool bold = false;
            // A comment is green as a whole. Otherwise only the first word of a line can be a
            // command, and a word that begins with a digit counts as a number, 4096K included.
            if (comment) {
                colour = vga::green;
            } else if (first && commands.contains(word)) {
                colour = vga::navy;
                bold = true;
            } else if (word.front().isDigit()) {
                colour = vga::maroon;
            }
            // Comes last, so that it replaces whatever colour was chosen; the line stands on a
            // navy bar.
            if (selected)
                colour = vga::white;
            const QRect box(topLeft.x() + column * charWidth, topLeft.y(), word.size() * charWidth + 1, height);
            text(p, box, word, mono(12, bold), colour);
            first = false;
        }
        column += word.size() + 1;
    }
}

// A labelled, sunken edit field as dialogs have them.
void labelledField(QPainter& p, const QRect& row, int labelWidth, const QString& label, const QString& value)
{
    // The row is split at labelWidth. Fields drawn with the same width in rows below one another
    // therefore start at the same x.
    text(p, QRect(row.left(), row.top(), labelWidth, row.height()), label, sans(12), vga::black);
    const QRect field =
        sunkenField(p, QRect(row.left() + labelWidth, row.top(), row.width() - labelWidth, row.height()));
    text(p, field.adjusted(3, 0, -2, 0), value, sans(12), vga::black);
}

// 303: the workload script editor.
void drawEditorSlide(QPainter& p, const QRect& r)
{
    QRect client = drawWindow(p, r, "Script Editor - MAILHVY.SCR", {"File", "Edit", "Search", "Script", "Help"});
    client = statusBar(p, client, {{"Line 7, Col 3", 100}, {"10 commands", 100}, {"Syntax OK", 0}});

    // The editor gets what the side panel does not use: the panel's width and 20 pixels for the
    // margins around both.
    const int sideWidth = 214;
    const QRect editor = sunkenField(
        p, QRect(client.left() + 4, client.top() + 4, client.width() - sideWidth - 20, client.height() - 8));
    const int gutter = 28;
    p.fillRect(QRect(editor.left(), editor.top(), gutter, editor.height()), vga::silver);
    vline(p, editor.left() + gutter, editor.top(), editor.bottom(), vga::grey);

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
    const int lineHeight = 17;
    // The order within a line matters: first the number, then the bar, which starts to the right
    // of the gutter, and the script text on top.
    for (int i = 0; i < script.size(); ++i) {
        const int y = editor.top() + 4 + i * lineHeight;
        text(p, QRect(editor.left(), y, gutter - 5, lineHeight), QString::number(i + 1), mono(12), vga::grey,
             Qt::AlignRight | Qt::AlignVCenter);
        if (i == selected)
            p.fillRect(QRect(editor.left() + gutter + 1, y, editor.width() - gutter - 1, lineHeight), vga::navy);
        drawScriptLine(p, QPoint(editor.left() + gutter + 6, y), lineHeight, script[i], i == selected);
    }

    // The selected command's parameters, as the side panel lists them.
    const QRect side(client.right() - sideWidth - 5, client.top() + 2, sideWidth, client.height() - 6);
    const QRect inner = groupBox(p, side, "Command");
    const QStringList labels = {"Command:", "Size:", "Position:", "Repeat:", "Think time:"};
    const QStringList values = {"READ", "2048 bytes", "Current", "1", "0 ms"};
    // The rows are 28 pixels apart and 22 high. labels and values go together by position.
    for (int i = 0; i < labels.size(); ++i)
        labelledField(p, QRect(inner.left(), inner.top() + 4 + i * 28, inner.width(), 22), 72, labels[i], values[i]);
    const int buttonWidth = 80;
    // Both buttons are placed from the panel's right edge, with 8 free pixels between them.
    button(p, QRect(inner.right() - 2 * buttonWidth - 7, inner.bottom() - 22, buttonWidth, 23), "Check");
    button(p, QRect(inner.right() - buttonWidth + 1, inner.bottom() - 22, buttonWidth, 23), "Run", true);
}

// 304: throughput bars per client count.
void drawThroughputSlide(QPainter& p, const QRect& r)
{
    const QRect page = chartWindow(p, r, "Results - RUN0014.RES", "Throughput by number of clients",
                                   "Server FS1, script OFFICE.SCR, five minutes per step",
                                   {{"7 steps", 80}, {"Peak 1940 KB/s at 24 clients", 0}});
    Plot plot;
    // The margins hold what drawPlotFrame() puts outside the area: numbers to the left, the axis
    // title above, and below it the categories and the title of the x axis, which end 37 rows
    // under the area.
    plot.area = QRect(page.left() + 64, page.top() + 30, page.width() - 92, page.height() - 72);
    // The zeros are never used, because the categories below replace the numeric scale; only the
    // title counts.
    plot.x = {0, 0, 0, "Number of clients"};
    // Goes well beyond the peak of 1940, which leaves room for the numbers on top of the bars.
    plot.y = {0, 2500, 500, "KB/s"};
    plot.categories = {"1", "2", "4", "8", "16", "24", "32"};
    drawPlotFrame(p, plot);
    // One value per category, in the same order. The peak and the number of steps in the status
    // bar are written out by hand and have to match.
    drawBars(p, plot, {{310, 590, 1040, 1620, 1890, 1940, 1870}}, {vga::blue}, true);
}

// 305: overnight test runs on a calendar and a timeline.
void drawCalendar(QPainter& p, const QRect& r)
{
    const QStringList days = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    // Whole pixels per day, so up to 6 are left over at the right. The rule under the day names is
    // 7 * cellW long and ends with the last column.
    const int cellW = r.width() / 7;
    const int cellH = 18;
    for (int c = 0; c < 7; ++c)
        text(p, QRect(r.left() + c * cellW, r.top(), cellW, cellH), days[c], sans(12, true), vga::black,
             Qt::AlignCenter);
    hline(p, r.left(), r.left() + 7 * cellW - 1, r.top() + cellH, vga::grey);

    // March 1996 begins on a Friday.
    const int firstColumn = 4;
    const int today = 11;
    for (int day = 1; day <= 31; ++day) {
        // Numbers the cells from the Monday of the first week. Day 1 is cell 4, a Friday; day 11
        // is cell 14, so column 0 of the third row; day 31 is cell 34, the Sunday of the fifth
        // row.
        const int slot = firstColumn + day - 1;
        const QRect cell(r.left() + (slot % 7) * cellW, r.top() + cellH + 3 + (slot / 7) * cellH, cellW, cellH);
        // Has to agree with the runs that drawSchedulerSlide() passes to the timeline, whose days
        // 0 to 5 are 11 to 16 March.
        const bool hasRun = day >= 11 && day <= 16;
        QColor colour = slot % 7 >= 5 ? vga::maroon : vga::black;
        // Tested before hasRun, as this day has a run too and should get the navy cell. It still
        // gets the bold number.
        if (day == today) {
            p.fillRect(cell.adjusted(1, 0, -1, 0), vga::navy);
            colour = vga::white;
        } else if (hasRun) {
            p.fillRect(cell.adjusted(1, 0, -1, 0), vga::aqua);
        }
        text(p, cell, QString::number(day), sans(12, hasRun), colour, Qt::AlignCenter);
    }
}

struct Run {
    int day;           // 0 = Monday
    // Fractions are allowed: 4 is 22:00 and 8.5 is 02:30 on the next morning. Values belong
    // between 0 and 12, the range of the grid.
    double start, end; // hours after 18:00
    QString name;
    QColor colour;
};

void drawTimeline(QPainter& p, const QRect& r, const std::vector<Run>& runs)
{
    const QStringList days = {"Mon 11", "Tue 12", "Wed 13", "Thu 14", "Fri 15", "Sat 16", "Sun 17"};
    const int labelWidth = 52;
    const int hours = 12;
    const int headerHeight = 17;
    // On the scheduler slide 143 rows are available, and (143 - 17) / 7 gives 18 for each day.
    const int rowHeight = (r.height() - headerHeight) / 7;
    // Room on the right for the last hour label, centred on the edge.
    const QRect grid(r.left() + labelWidth, r.top() + headerHeight, r.width() - labelWidth - 14,
                     rowHeight * 7 + 4);
    // The grid was made 4 rows higher than seven days need. The bevel takes exactly those 4, so
    // seven full rows fit inside the field.
    const QRect field = sunkenField(p, grid);
    // Hour 0 is the field's first pixel column and hour 12 its last. Labels, grid lines and runs
    // all go through this, so they stay in line.
    const auto xAt = [&](double h) { return field.left() + qRound(h * (field.width() - 1) / hours); };

    for (int h = 0; h <= hours; h += 2) {
        const int x = xAt(h);
        // The remainder carries the hours past midnight, so h = 6 is labelled 00:00. The number is
        // padded with a zero to two digits.
        const QString label = QStringLiteral("%1:00").arg((18 + h) % 24, 2, 10, QChar('0'));
        text(p, QRect(x - 20, r.top(), 40, headerHeight - 2), label, sans(11), vga::black, Qt::AlignCenter);
        // No line at either end, where the field's own edge is.
        if (h > 0 && h < hours)
            vline(p, x, field.top(), field.bottom(), vga::silver);
    }
    for (int d = 0; d < 7; ++d) {
        const int y = field.top() + d * rowHeight;
        text(p, QRect(r.left(), y, labelWidth - 4, rowHeight), days[d], sans(12), vga::black);
        if (d > 0)
            hline(p, field.left(), field.right(), y, vga::silver);
    }
    for (const Run& run : runs) {
        // Leaves 3 pixels free above and below within the day's row, so that runs on successive
        // days do not touch. The runs are drawn after the grid lines and cover them.
        const QRect block(QPoint(xAt(run.start), field.top() + run.day * rowHeight + 3),
                          QPoint(xAt(run.end), field.top() + (run.day + 1) * rowHeight - 3));
        p.fillRect(block, run.colour);
        outline(p, block, vga::black);
        // The name has to fit its run's bar. A short run with a long name makes text() report it,
        // and the whole tool then ends with an error.
        text(p, block.adjusted(4, 0, -2, 0), run.name, sans(11, true), vga::white);
    }
}

void drawSchedulerSlide(QPainter& p, const QRect& r)
{
    QRect client = drawWindow(p, r, "Tarvex - Scheduler", {"File", "Edit", "Schedule", "View", "Help"});
    // Repeats in words what the list of runs below says: six entries, the first on Monday at 18:00
    // plus 4 hours. Nothing ties the two together, so change both.
    client = statusBar(p, client, {{"6 runs this week", 120}, {"Next: Mon 11 Mar 22:00, Baseline", 0}});

    const int topHeight = 172;
    const QRect calendarBox(client.left() + 8, client.top() + 4, 206, topHeight);
    const QRect month = groupBox(p, calendarBox, "March 1996");
    // The field is made 2 pixels wider on both sides than the group box's inside, and its contents
    // 2 narrower than the field. That leaves 186 pixels, or 26 for each of the seven days.
    drawCalendar(p, sunkenField(p, month.adjusted(-2, 0, 2, 0)).adjusted(2, 2, -2, 0));

    const QRect timelineBox(calendarBox.right() + 10, client.top() + 4, client.right() - calendarBox.right() - 17,
                            topHeight);
    // Each entry is the day from Monday, start and end in hours after 18:00, the name and the
    // colour. The names are drawn in white, so the colours have to be dark.
    drawTimeline(p, groupBox(p, timelineBox, "Overnight runs, week of 11 March"),
                 {{0, 4, 7, "Baseline", vga::navy},
                  {1, 4, 8.5, "Mail load", vga::teal},
                  {2, 2, 5, "Database", vga::purple},
                  {3, 4, 10, "Full suite, 87 tests", vga::maroon},
                  {4, 5, 8, "Baseline", vga::navy},
                  {5, 1, 11, "Soak test, 10 hours", vga::green}});

    const int buttonWidth = 96;
    // Leaves a column on the right for the buttons: 96 pixels for them, 12 before them and the
    // outer margins.
    const QRect options(client.left() + 8, calendarBox.bottom() + 6, client.width() - 16 - buttonWidth - 12,
                        client.bottom() - calendarBox.bottom() - 10);
    const QRect inner = groupBox(p, options, "When a run finishes");
    const int column = inner.width() / 2;
    checkBox(p, QPoint(inner.left(), inner.top() + 6), true, "Generate throughput graph");
    checkBox(p, QPoint(inner.left(), inner.top() + 30), true, "Generate response-time graph");
    checkBox(p, QPoint(inner.left() + column, inner.top() + 6), true, "Generate utilisation graph");
    checkBox(p, QPoint(inner.left() + column, inner.top() + 30), false, "Print graphs and report");

    const int bx = options.right() + 12;
    const QStringList labels = {"Add run...", "Edit...", "Remove"};
    // The first button gets the black frame of the default button. The 7 lines the column up with
    // the group box's frame, which starts that far below its top.
    for (int i = 0; i < labels.size(); ++i)
        button(p, QRect(bx, options.top() + 7 + i * 27, buttonWidth, 23), labels[i], i == 0);
}

// 306: utilisation (left axis) against response time (right axis).
void drawUtilisationSlide(QPainter& p, const QRect& r)
{
    const QRect page = chartWindow(p, r, "Results - RUN0015.RES", "Server utilisation against response time",
                                   "Server FS1, script MAILHVY.SCR",
                                   {{"9 steps", 80}, {"Response limit 200 ms reached at 37 clients", 0}});
    // The legend goes up beside the headings, 40 rows above the returned page area and thus 4
    // below the top of the white page. text() does not notice overlaps, so after making a heading
    // longer look at the picture.
    drawLegend(p, QPoint(page.right() - 10, page.top() - 40),
               {{"CPU %", vga::red}, {"Disk %", vga::green}, {"Response ms", vga::blue}});
    Plot plot;
    // The same margin of 56 on both sides, since the right axis has numbers too.
    plot.area = QRect(page.left() + 56, page.top() + 30, page.width() - 112, page.height() - 72);
    plot.x = {0, 40, 5, "Number of clients"};
    plot.y = {0, 100, 20, "Utilisation %"};
    // Both scales have five steps, 100 / 20 and 300 / 60. The ticks on the right so fall on the
    // grid lines, which are drawn for the left scale only.
    plot.y2 = Axis{0, 300, 60, "Response time ms"};
    drawPlotFrame(p, plot);

    // The x values for all three series. A series may have fewer values but not more, as series()
    // reads the client count at the same index.
    const std::vector<double> clients = {1, 5, 10, 15, 20, 25, 30, 35, 40};
    const auto series = [&](const std::vector<double>& values) {
        std::vector<QPointF> points;
        for (size_t i = 0; i < values.size(); ++i)
            points.emplace_back(clients[i], values[i]);
        return points;
    };
    drawLineSeries(p, plot, plot.y, series({8, 22, 38, 52, 65, 76, 85, 92, 96}), vga::red, Marker::Square);
    drawLineSeries(p, plot, plot.y, series({5, 15, 27, 37, 46, 55, 61, 66, 69}), vga::green, Marker::Diamond);
    // Measured on the right-hand scale. The status bar's 37 clients follow from these values: the
    // line rises from 140 ms at 35 to 290 at 40, so it passes 200 at 35 + 5 * 60 / 150 = 37. New
    // values need a new text there.
    drawLineSeries(p, plot, *plot.y2, series({12, 14, 17, 21, 27, 38, 65, 140, 290}), vga::blue, Marker::Triangle);
}

// 307: the per-test report of one run.
void drawReportSlide(QPainter& p, const QRect& r)
{
    const QRect page = chartWindow(p, r, "Report - RUN0014.RES", "Test report: Nightly baseline",
                                   "Server FS1, 16 clients, 12 March 1996 22:00",
                                   {{"Page 1 of 6", 90}, {"Limit: 200 ms maximum response", 0}});
    const QRect area = page.adjusted(10, 0, -10, 0);
    // The name column gets what the other five leave; their widths add up to 284. It stands first,
    // so it cannot use 0 for the rest.
    const std::vector<Column> columns = {{"Test", area.width() - 284},
                                         {"Ops/s", 52, Qt::AlignRight},
                                         {"KB/s", 56, Qt::AlignRight},
                                         {"Avg ms", 58, Qt::AlignRight},
                                         {"Max ms", 58, Qt::AlignRight},
                                         {"Result", 60, Qt::AlignHCenter}};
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
    style.gridLines = true;
    // Only the result column is coloured, by the text in the row itself: PASS is green, anything
    // else red. The function refers to rows, which lives until the table has been drawn.
    style.colour = [&](int row, int column) {
        if (column != 5)
            return vga::black;
        return rows[row][5] == "PASS" ? vga::green : vga::red;
    };
    style.bold = [](int, int column) { return column == 5; };
    // Exactly the heading and the nine rows, 10 * 18 = 180 pixels, so that the frame around it
    // fits closely.
    const QRect table(area.left(), area.top(), area.width(), style.rowHeight * int(rows.size() + 1));
    drawTable(p, table, columns, rows, style);
    // Drawn one pixel outside the table, which would otherwise lose its outermost pixels to the
    // frame.
    outline(p, table.adjusted(-1, -1, 1, 1), vga::grey);

    // Counted by hand from the rows above, as are the results themselves: the failed tests are the
    // two whose maximum exceeds 200 ms, with 240 and 520. The highest that passed is 198.
    text(p, QRect(area.left(), table.bottom() + 8, area.width(), 16), "9 tests run: 7 passed, 2 failed.",
         sans(12, true), vga::black);
}

// 308: two servers under the same workloads.
void drawComparisonSlide(QPainter& p, const QRect& r)
{
    const QRect page = chartWindow(p, r, "Results - Compare", "Throughput by workload: FS-ALPHA and FS-BRAVO",
                                   "16 clients, same scripts on both servers",
                                   {{"2 servers", 80}, {"FS-BRAVO faster in all five workloads", 0}});
    // Here the legend sits below the headings, in the 36 rows kept free above the chart: 4 rows of
    // gap and 22 of legend.
    drawLegend(p, QPoint(page.right() - 10, page.top() + 4), {{"FS-ALPHA", vga::red}, {"FS-BRAVO", vga::blue}});
    Plot plot;
    plot.area = QRect(page.left() + 64, page.top() + 36, page.width() - 92, page.height() - 78);
    plot.x = {0, 0, 0, "Workload script"};
    plot.y = {0, 3000, 500, "KB/s"};
    plot.categories = {"Office", "Mail", "Database", "CAD", "Copy"};
    drawPlotFrame(p, plot);
    // Two series in the order of the legend, with a value for each of the five categories. Numbers
    // on the bars are turned off: their boxes are 50 pixels wide and the bars only 27, so
    // neighbouring ones would overlap.
    drawBars(p, plot, {{1420, 980, 760, 1710, 2480}, {1890, 1350, 1240, 1980, 2650}}, {vga::red, vga::blue}, false);
}

// 309: closing screen.
void drawClosingSlide(QPainter& p, const QRect& r)
{
    // The parts are centred across the panel but stand at fixed distances from its top. A
    // different height in kSlides changes only the space at the bottom.
    const QRect in = drawPanel(p, r);
    const QRect server(in.center().x() - 150, in.top() + 56, 44, 76);
    drawServerTower(p, server);
    drawLightningBolt(p, QRect(server.right() - 8, server.top() + 34, 26, 46));
    shadowText(p, QRect(server.right() + 24, in.top() + 54, 240, 76), "Tarvex", sans(64, true), vga::white,
               Qt::AlignLeft | Qt::AlignVCenter);

    text(p, QRect(in.left(), in.top() + 166, in.width(), 30), "Thank you for watching", sans(24, true), vga::yellow,
         Qt::AlignCenter);
    hline(p, in.left() + 60, in.right() - 60, in.top() + 214, vga::silver);
    const QStringList contact = {"Brightwater Load Systems Ltd.", "17 Kestrel Row, Fernhollow FH4 9QZ, Westmarch",
                                 "Telephone +00 555 0142 300    Fax +00 555 0142 301"};
    for (int i = 0; i < contact.size(); ++i)
        text(p, QRect(in.left(), in.top() + 228 + i * 20, in.width(), 18), contact[i], sans(13, i == 0), vga::white,
             Qt::AlignCenter);
}

// ---------------------------------------------------------------------------
// Toolbar buttons and icon (drawn on the button face colour)

// Left or right arrow; the right one is the mirror image of the left.
void drawArrowIcon(QPainter& p, const QRect& r, Direction dir)
{
    // Corners on a 24x24 button, starting with the tip at (2, 11). For the right arrow x becomes
    // 23 - x, so the tip lands at 21 while the rows stay the same. Any direction other than Left
    // gives the right arrow.
    const QList<QPoint> left = {{2, 11}, {11, 2}, {11, 7}, {21, 7}, {21, 15}, {11, 15}, {11, 20}};
    QPolygon shape;
    for (QPoint pt : left)
        shape << (dir == Direction::Left ? pt : QPoint(r.width() - 1 - pt.x(), pt.y()));
    polygon(p, shape, vga::green, vga::black);
}

void drawPreviousIcon(QPainter& p, const QRect& r) { drawArrowIcon(p, r, Direction::Left); }
void drawNextIcon(QPainter& p, const QRect& r) { drawArrowIcon(p, r, Direction::Right); }

// An open door with daylight behind it.
void drawExitIcon(QPainter& p, const QRect&)
{
    // The rectangle passed in is not used: like most of the icons, this one has coordinates made
    // for its size in kIcons and does not scale. The leaf is drawn after the doorway and covers
    // its left side; the knob goes on last.
    const QRect doorway(10, 3, 12, 18);
    p.fillRect(doorway, vga::yellow);
    outline(p, doorway, vga::black);
    // The open leaf swings towards the viewer, so its free edge looks taller.
    polygon(p, QPolygon({{10, 3}, {4, 1}, {4, 22}, {10, 20}}), vga::maroon, vga::black);
    p.fillRect(QRect(6, 11, 2, 2), vga::yellow);
}

void drawInfoIcon(QPainter& p, const QRect&)
{
    p.setPen(vga::navy);
    p.setBrush(vga::blue);
    // With a one-pixel outline the disc comes out one pixel larger than its rectangle, so 21 gives
    // 22, centred in the 24 of the button.
    p.drawEllipse(QRect(1, 1, 21, 21));
    p.setBrush(Qt::NoBrush);
    // The letter is made of filled rectangles: the dot, the stem and two small serifs. A font's
    // letter at this size would depend on hinting.
    p.fillRect(QRect(10, 5, 3, 3), vga::white);
    p.fillRect(QRect(10, 10, 3, 8), vga::white);
    p.fillRect(QRect(9, 10, 1, 1), vga::white);
    p.fillRect(QRect(9, 17, 5, 1), vga::white);
}

// A sheet of paper with a drop shadow and a few lines of writing.
QRect drawSheet(QPainter& p, const QRect& sheet, int lines)
{
    // The shadow lies outside the sheet, so the caller has to leave one free pixel column to its
    // right and one row below.
    p.fillRect(sheet, vga::white);
    outline(p, sheet, vga::black);
    vline(p, sheet.right() + 1, sheet.top() + 1, sheet.bottom() + 1, vga::grey);
    hline(p, sheet.left() + 1, sheet.right() + 1, sheet.bottom() + 1, vga::grey);
    // Lines start 3 rows below the top and are 3 apart, the first in black like a heading. 0 gives
    // an empty sheet.
    for (int i = 0; i < lines; ++i)
        hline(p, sheet.left() + 3, sheet.right() - 3, sheet.top() + 3 + 3 * i, i == 0 ? vga::black : vga::grey);
    return sheet;
}

void drawOrderFormIcon(QPainter& p, const QRect&)
{
    const QRect sheet = drawSheet(p, QRect(3, 1, 16, 21), 2);
    // Covers the lower part of the sheet, below the two lines of writing at rows 4 and 7. Being
    // real text, it goes through the fit check as well.
    text(p, QRect(sheet.left() + 1, 7, sheet.width() - 2, 15), "$", sans(14, true), vga::green, Qt::AlignCenter);
}

void drawQuestionsIcon(QPainter& p, const QRect&)
{
    p.setPen(vga::black);
    p.setBrush(vga::white);
    p.drawEllipse(QRect(1, 1, 21, 17));
    // The tail of the speech bubble, drawn over the ellipse with an outline of its own.
    polygon(p, QPolygon({{5, 15}, {3, 22}, {11, 17}}), vga::white, vga::black);
    // Two short white lines wipe out the outlines where tail and bubble meet, so the two read as
    // one shape. They have to follow both and come before the question mark.
    hline(p, 6, 10, 16, vga::white);
    hline(p, 6, 9, 17, vga::white);
    text(p, QRect(2, 2, 20, 16), "?", sans(15, true), vga::navy, Qt::AlignCenter);
}

// A newspaper: masthead, a picture and columns of print.
void drawReviewsIcon(QPainter& p, const QRect&)
{
    drawSheet(p, QRect(1, 2, 21, 19), 0);
    p.fillRect(QRect(3, 4, 17, 3), vga::black);
    p.fillRect(QRect(3, 9, 8, 6), vga::teal);
    // Lines at rows 9, 11, 13, 15 and 17 to the right of the picture. The loop below adds one at
    // row 17 under the picture, level with the last of these.
    for (int y = 9; y <= 18; y += 2)
        hline(p, 13, 19, y, vga::grey);
    for (int y = 17; y <= 18; y += 2)
        hline(p, 3, 10, y, vga::grey);
}

void drawPrintIcon(QPainter& p, const QRect&)
{
    // Drawn from back to front: the paper going in, the printer's body from row 6 on, and the
    // printed sheet over the body's lower edge, down to row 15, the last of the button.
    const QRect paperIn(4, 0, 8, 6);
    p.fillRect(paperIn, vga::white);
    outline(p, paperIn, vga::black);
    const QRect body(0, 6, 16, 7);
    p.fillRect(body, vga::silver);
    outline(p, body, vga::black);
    hline(p, 1, 14, 7, vga::white);
    p.fillRect(QRect(12, 8, 2, 2), vga::lime);
    const QRect paperOut(3, 11, 10, 5);
    p.fillRect(paperOut, vga::white);
    outline(p, paperOut, vga::black);
    hline(p, 5, 10, 13, vga::grey);
}

void drawCloseIcon(QPainter& p, const QRect&)
{
    // The maroon cross is the shadow, one pixel right of and below the red one. It needs a loop of
    // its own: in a shared loop, later maroon squares would cover red ones already drawn.
    for (int i = 0; i < 10; ++i) {
        p.fillRect(QRect(4 + i, 4 + i, 2, 2), vga::maroon);
        p.fillRect(QRect(13 - i, 4 + i, 2, 2), vga::maroon);
    }
    for (int i = 0; i < 10; ++i) {
        p.fillRect(QRect(3 + i, 3 + i, 2, 2), vga::red);
        p.fillRect(QRect(12 - i, 3 + i, 2, 2), vga::red);
    }
}

void drawProgramIcon(QPainter& p, const QRect&)
{
    // The tower is 30 pixels high, above the limit of 24, so it is drawn with its bays and lights.
    // The bolt goes over its lower right side and reaches to the icon's edge area.
    drawServerTower(p, QRect(5, 1, 17, 30));
    drawLightningBolt(p, QRect(15, 12, 15, 19));
}

// ---------------------------------------------------------------------------
// What gets made

using DrawFn = void (*)(QPainter&, const QRect&);

// One entry of kSlides. draw receives a rectangle of exactly this size starting at (0, 0).
struct Slide {
    QSize size;
    DrawFn draw;
    const char* caption[2]; // the two caption lines shown under the slide
};

// The position of an entry decides its numbers: entry k becomes bitmap 300 + k with captions 500 +
// 2k and 501 + 2k. The editor is entry 3, so 303 with 506 and 507. An entry put in the middle
// renumbers all that follow. The layouts are fitted to these sizes; after a change, text() tells
// which texts no longer fit.
const Slide kSlides[] = {
    {{548, 304}, drawConsoleSlide,
     {"Tarvex simulates the workload of many users on a file server from one console.",
      "Workload scripts drive real client PCs, so the server sees genuine network traffic."}},
    {{491, 291}, drawTitleSlide, {"", ""}},
    {{437, 345}, drawCatalogueSlide,
     {"The catalogue holds 87 ready-made tests for reading, writing, locking and mixed work.", ""}},
    {{634, 336}, drawEditorSlide,
     {"The script editor models any application's file access, command by command.", ""}},
    {{474, 293}, drawThroughputSlide,
     {"Charts show how throughput changes as more clients load the server.",
      "You see exactly where adding users stops adding performance."}},
    {{560, 337}, drawSchedulerSlide,
     {"Schedule test runs overnight and find the graphs ready in the morning.", ""}},
    {{618, 369}, drawUtilisationSlide,
     {"Tarvex plots server utilisation against performance to show where the bottleneck is.",
      "Watch CPU and disk load rise while checking response times against your limits."}},
    {{479, 345}, drawReportSlide,
     {"Detailed reports give throughput and response times for every test in a run.", ""}},
    {{560, 347}, drawComparisonSlide,
     {"Compare two file servers under identical workloads before you buy.",
      "Every test runs the same way each time, so the results are fair and repeatable."}},
    {{543, 368}, drawClosingSlide, {"", ""}},
};

struct Picture {
    const char* file;
    QSize size;
    DrawFn draw;
};

// Here the file is named in each row, so the order of the rows has no effect on the numbers.
const Picture kIcons[] = {
    {"bitmaps/201.bmp", {24, 24}, drawPreviousIcon},  {"bitmaps/202.bmp", {24, 24}, drawExitIcon},
    {"bitmaps/203.bmp", {24, 24}, drawNextIcon},      {"bitmaps/204.bmp", {24, 24}, drawInfoIcon},
    {"bitmaps/205.bmp", {24, 24}, drawOrderFormIcon}, {"bitmaps/206.bmp", {24, 24}, drawQuestionsIcon},
    {"bitmaps/207.bmp", {24, 24}, drawReviewsIcon},   {"bitmaps/211.bmp", {16, 16}, drawPrintIcon},
    {"bitmaps/212.bmp", {16, 16}, drawCloseIcon},     {"icons/9012.bmp", {32, 32}, drawProgramIcon},
};

const int kFirstSlideBitmap = 300;
// Two ids for each slide, whether it has a caption or not.
const int kFirstCaptionId = 500;

// Draws into a fresh image filled with silver, the button face colour. Whatever a drawing function
// leaves unpainted stays silver, which is why the icons need no background of their own.
QImage render(QSize size, DrawFn draw)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(vga::silver);
    QPainter p(&image);
    // Both kinds of smoothing are off, as blended pixels would not be in the palette. makeFont()
    // asks for the same on the side of the fonts.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    draw(p, image.rect());
    return image;
}

void makePicture(const QString& path, QSize size, DrawFn draw)
{
    // Set before render(), as text() uses it while drawing.
    g_currentPicture = path;
    writeBmp(path, render(size, draw));
}

// Rewrites only the caption lines in strings.txt, leaving every other
// string where it is, so other ranges can live in the same file.
void updateCaptions(const QString& path)
{
    // The whole new block is built and checked before the file is touched, so an unsuitable
    // caption leaves strings.txt as it was.
    QStringList block;
    for (int k = 0; k < int(std::size(kSlides)); ++k) {
        for (int line = 0; line < 2; ++line) {
            const QString caption = QString::fromLatin1(kSlides[k].caption[line]);
            // A tab or a line break within a caption would break the file's format of one id, a
            // tab and the text per line. This range shuts both out.
            for (QChar c : caption)
                if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                    fail(QStringLiteral("caption \"%1\" is not plain ASCII").arg(caption));
            if (caption.size() > 90)
                fail(QStringLiteral("caption \"%1\" is longer than 90 characters").arg(caption));
            // Unused lines are written too, with an id and no text. The block so always has two
            // lines for each slide, and a caption that has been removed does not linger.
            block << QStringLiteral("%1\t%2").arg(kFirstCaptionId + 2 * k + line).arg(caption);
        }
    }
    // The last id of the block: 500 + 2 * 10 - 1 = 519. Lines with ids from 500 up to this one are
    // replaced.
    const int lastCaptionId = kFirstCaptionId + 2 * int(std::size(kSlides)) - 1;

    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read %1").arg(path));
        // The newline at the end of the file yields an empty last piece, which is removed here.
        // Otherwise every run would add another blank line, since the writing below ends with a
        // newline again.
        lines = QString::fromUtf8(in.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        in.close();
    } else {
        lines << "# One string per line: <id><TAB><text>; the text runs to the end of the line. "
                 "Lines starting with # are comments.";
    }

    // Remembers where the first old caption stood, so that the new block goes to the same place.
    // Later removals all lie behind it and do not shift it.
    int insertAt = -1;
    for (int i = 0; i < lines.size();) {
        bool isNumber = false;
        // Takes what stands before the first tab. Text that is not a whole number leaves isNumber
        // false, so blank and unrelated lines are kept.
        const int id = lines[i].section('\t', 0, 0).toInt(&isNumber);
        if (!lines[i].startsWith('#') && isNumber && id >= kFirstCaptionId && id <= lastCaptionId) {
            if (insertAt < 0)
                insertAt = i;
            // The next line moves up to index i, so i must not advance in this branch.
            lines.removeAt(i);
        } else {
            ++i;
        }
    }
    // No captions yet, as in a new file: the block goes to the end.
    if (insertAt < 0)
        insertAt = int(lines.size());
    for (int i = 0; i < block.size(); ++i)
        lines.insert(insertAt + i, block[i]);

    // Opening for writing empties the file, so everything worth keeping has to be in lines by now.
    // Another run with the same captions writes the same contents again.
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join('\n') + '\n').toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before fonts are loaded or text is drawn. It also takes Qt's own options out of
    // argc and argv, so the count below sees only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: resgen <resources-dir>\n");
        // Status 2 stands for a wrong call; fail() uses 1 for everything that goes wrong later.
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString fontDir = QStringLiteral("/usr/share/fonts/truetype/liberation2");
    // Both families are needed before the first picture, as sans() and mono() read the names. A
    // missing font file ends the run at once, because another font would have other widths and
    // spoil the layouts.
    g_sansFamily = loadFontFamily(fontDir, "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf");
    g_monoFamily = loadFontFamily(fontDir, "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf");

    // mkpath() also succeeds when the directory is already there, so the tool can be run again
    // over its own output.
    for (const QString& sub : {QStringLiteral("bitmaps"), QStringLiteral("icons")})
        if (!QDir().mkpath(out + '/' + sub))
            fail(QStringLiteral("cannot create %1/%2").arg(out, sub));

    for (int k = 0; k < int(std::size(kSlides)); ++k)
        makePicture(QStringLiteral("%1/bitmaps/%2.bmp").arg(out).arg(kFirstSlideBitmap + k), kSlides[k].size,
                    kSlides[k].draw);
    for (const Picture& icon : kIcons)
        makePicture(out + '/' + QLatin1String(icon.file), icon.size, icon.draw);
    // Comes after the pictures, so a picture that cannot be written ends the run before the
    // captions are changed.
    updateCaptions(out + "/strings.txt");

    // Tested last, when all the pictures and captions are written and every misfit has been
    // printed. The files can be inspected, while the exit status of 1 tells the calling script
    // that something needs attention.
    if (g_overflowCount > 0)
        fail(QStringLiteral("%1 text(s) do not fit; see above").arg(g_overflowCount));
    return 0;
}
