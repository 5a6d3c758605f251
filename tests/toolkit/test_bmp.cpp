// Pictures read straight from Windows bitmaps, against Qt's own reader.
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include "bmp.h"
#include "support.h"

namespace {

// A path that does not open gives an empty array, not an error. decode_bmp is expected to read
// that as a null image, so a missing picture fails in the test that asked for it.
QByteArray resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Encodes in memory through Qt's own BMP writer, which picks the depth of the file from the format
// of the image.
QByteArray written(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The same pixels, stored top-down: a negative height, rows in reading order.
QByteArray top_down(QByteArray bmp) {
    // Header fields are little-endian on every host, so they are read and written through QtEndian
    // and not by a plain cast.
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    const int height = qFromLittleEndian<qint32>(bmp.constData() + 22);
    // The length of a row comes from the pixel bytes and so includes its padding: 280 bytes over 7
    // rows make 40 a row. This needs a positive height and nothing stored after the pixels.
    const int stride = (bmp.size() - offset) / height;
    QByteArray flipped = bmp.left(offset);
    // A bitmap of positive height stores its bottom row first, so copying from the last stored row
    // back to the first puts the top row in front.
    for (int y = height - 1; y >= 0; --y) flipped += bmp.mid(offset + y * stride, stride);
    qToLittleEndian<qint32>(-height, flipped.data() + 22);
    return flipped;
}

// A width of 13 makes the rows need padding to 4 bytes at every depth used here: 2 bytes at 1 bit,
// 13 at 8 bits, 39 at 24 bits. The channels reach at most 228, 216 and 72, so none wraps round.
QImage sample(QImage::Format format) {
    QImage image(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 19, y * 36, (x * y) % 256));
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

// A failed ASSERT leaves only this helper, and the calling test goes on to its next picture. Our
// reader must give RGB32 itself; Qt's image may be indexed and is converted before the pixels are
// compared.
void expect_same(const QImage& ours, const QImage& qts, const std::string& what) {
    ASSERT_FALSE(ours.isNull()) << what;
    ASSERT_EQ(ours.size(), qts.size()) << what;
    EXPECT_EQ(ours.format(), QImage::Format_RGB32) << what;
    EXPECT_EQ(ours, qts.convertToFormat(QImage::Format_RGB32)) << what;
}

TEST(BitmapTest, EveryPictureOfTheProgramReadsAsQtReadsIt) {
    int seen = 0;
    for (QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); ++seen) {
        const QString path = it.next();
        const QByteArray bytes = resource(path);
        expect_same(read_bitmap(bytes), QImage(path), path.toStdString());
        // The program's own are all of 16 colours, and take the short way.
        if (path.startsWith(QStringLiteral(":/bitmaps/3")) || bytes.at(28) == 4)
            expect_same(decode_bmp(bytes), QImage(path), path.toStdString() + ", read here");
    }
    // Without this floor the test would pass having compared nothing, as when the pictures are not
    // linked into the binary.
    EXPECT_GT(seen, 10);
}

TEST(BitmapTest, TopDownRowsReadAsQtReadsThem) {
    for (const char* path : {":/bitmaps/300.bmp", ":/bitmaps/301.bmp"}) {
        const QByteArray bmp = top_down(resource(path));
        expect_same(decode_bmp(bmp), QImage::fromData(bmp, "BMP"), std::string(path) + ", top-down");
    }
}

// Depths the program's pictures never have are left to Qt's reader.
TEST(BitmapTest, OtherDepthsReadThroughQtsReader) {
    const struct {
        const char* what;
        QImage::Format format;
    } cases[] = {{"1 bit", QImage::Format_Mono}, {"8 bits", QImage::Format_Indexed8}, {"24 bits", QImage::Format_RGB32}};
    for (const auto& c : cases) {
        const QByteArray bmp = written(sample(c.format));
        // The null result here is what makes read_bitmap turn to Qt's reader in the line after.
        EXPECT_TRUE(decode_bmp(bmp).isNull()) << c.what;
        expect_same(read_bitmap(bmp), QImage::fromData(bmp, "BMP"), c.what);
    }
    EXPECT_TRUE(read_bitmap(QByteArray("not a picture")).isNull());
}

TEST(BitmapTest, AnythingCutShortOrNotPlainReadsAsNothing) {
    const QByteArray good = resource(QStringLiteral(":/bitmaps/301.bmp"));
    // The untouched picture has to decode, or every damaged copy below would pass for the wrong
    // reason.
    ASSERT_FALSE(decode_bmp(good).isNull());
    // Patches one header field in a copy. Two-byte fields need bytes = 2: four bytes written at 26
    // would also overwrite the depth at 28, and the case would no longer test the planes alone.
    auto with = [&](int at, qint32 value, int bytes = 4) {
        QByteArray bad = good;
        if (bytes == 2)
            qToLittleEndian<qint16>(static_cast<qint16>(value), bad.data() + at);
        else
            qToLittleEndian<qint32>(value, bad.data() + at);
        return bad;
    };
    // Each case spoils one thing. The colour table is cut at 30 of the 64 bytes that 16 entries
    // take, and a height of 1 << 30 with rows of even 4 bytes comes to 2^32, more than 32 bits
    // hold.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a bitmap", QByteArray("PK").append(good.mid(2))},
        {"header cut", good.left(30)},
        {"colour table cut", good.left(14 + 40 + 30)},
        {"last row cut", good.left(good.size() - 1)},
        {"pixels placed past the end", with(10, good.size())},
        {"header larger than the file", with(14, good.size())},
        {"run-length packed", with(30, 1)},
        {"16 bits a pixel", with(28, 16, 2)},
        {"8 bits a pixel", with(28, 8, 2)},
        {"no width", with(18, 0)},
        {"negative width", with(18, -13)},
        {"huge height", with(22, 1 << 30)},
        {"two planes", with(26, 2, 2)},
    };
    for (const auto& c : cases) EXPECT_TRUE(decode_bmp(c.bytes).isNull()) << c.what;
}

}  // namespace
