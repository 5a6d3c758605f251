// 16-colour Windows BMP files: nearest-colour quantising and the encoder.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstdint>

#include "draw.h"
#include "output.h"

namespace {

// Writes a picture as a 16-colour BMP and proves the result by reading it back. Each pixel is
// first matched to the palette entry nearest in squared RGB distance, giving an indexed image; the
// encoder then packs those indices two to a byte behind hand-built headers and the same palette.
// The indices mean something only against that palette order, so quantising and encoding must both
// walk it alike. The written file is loaded again and compared with the indexed image.
int nearest_palette_index(QRgb c) {
    int best = 0;
    int best_distance = INT32_MAX;
    for (int i = 0; i < int(vga::PALETTE.size()); ++i) {
        const int dr = qRed(c) - qRed(vga::PALETTE[i]);
        const int dg = qGreen(c) - qGreen(vga::PALETTE[i]);
        const int db = qBlue(c) - qBlue(vga::PALETTE[i]);
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so of two equally near entries the one with the lower index wins and the
        // output stays repeatable.
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

// No dithering: it would smear the flat areas.
QImage quantise(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (QRgb c : vga::PALETTE) table.append(0xFF000000u | c);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) out.setPixel(x, y, uint(nearest_palette_index(rgb.pixel(x, y))));
    return out;
}

// Lowest byte first whatever the machine's own order: 118 in 4 bytes comes out as 76 00 00 00 in
// hex. `bytes` may be 4 at most, the width of `value`.
void put_le(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, 4 bits per pixel, BI_RGB, bottom-up rows.
QByteArray encode_bmp4(const QImage& indexed) {
    const int width = indexed.width();
    const int height = indexed.height();
    // Rows are padded to whole 4-byte units: 9 pixels take 36 bits, (36 + 31) / 32 = 2 units, so 8
    // bytes.
    const int row_bytes = ((width * 4 + 31) / 32) * 4;
    // Comes to 118. The 16 is fixed here and in the header fields below, so the palette must hold
    // exactly 16 entries.
    const quint32 pixel_offset = 14 + 40 + 16 * 4;
    const quint32 image_bytes = quint32(row_bytes * height);

    QByteArray out;
    out.append("BM");
    put_le(out, pixel_offset + image_bytes, 4);  // bfSize
    put_le(out, 0, 4);                           // bfReserved1, bfReserved2
    put_le(out, pixel_offset, 4);                // bfOffBits

    put_le(out, 40, 4);  // biSize
    put_le(out, quint32(width), 4);
    put_le(out, quint32(height), 4);
    put_le(out, 1, 2);            // biPlanes
    put_le(out, 4, 2);            // biBitCount
    put_le(out, 0, 4);            // biCompression = BI_RGB
    put_le(out, image_bytes, 4);  // biSizeImage
    put_le(out, 2835, 4);         // 72 dpi
    put_le(out, 2835, 4);
    put_le(out, 16, 4);  // biClrUsed
    put_le(out, 16, 4);  // biClrImportant

    for (QRgb c : vga::PALETTE) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }

    // The positive height in the header means bottom-up, so the last row goes first.
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(row_bytes, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = indexed.pixelIndex(x, y);
            // The even pixel takes the high half of the byte: indices 3 and 10 make 0x3A. With an
            // odd width the last low half stays 0.
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    return out;
}

}  // namespace

void write_bmp(const QString& path, const QImage& picture) {
    const QImage indexed = quantise(picture);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encode_bmp4(indexed)) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
    // Flushes what is still buffered, so that the reload below sees the whole file.
    file.close();

    // A broken file must never go unnoticed.
    const QImage reloaded(path);
    if (reloaded.isNull()) fail(QStringLiteral("%1 does not load back").arg(path));
    if (reloaded.size() != picture.size())
        fail(QStringLiteral("%1 loads back as %2x%3, expected %4x%5")
                 .arg(path)
                 .arg(reloaded.width())
                 .arg(reloaded.height())
                 .arg(picture.width())
                 .arg(picture.height()));
    // Compared with the quantised image, since `picture` may hold colours outside the palette; as
    // RGB32, so that colours count and not the storage format.
    if (reloaded.convertToFormat(QImage::Format_RGB32) != indexed.convertToFormat(QImage::Format_RGB32))
        fail(QStringLiteral("%1 loads back with different pixels").arg(path));
}
