// rawpicture: turns a bitmap into the pixels the program draws, made once
// at build time so that showing a slide decodes nothing.
//
//   rawpicture <in.bmp> <out.pic>
//
// The file is a 16-byte header, "XVTPIC32", the width and the height (32-bit,
// little-endian), then the rows top to bottom, 4 bytes a pixel as Qt's
// 32-bit RGB holds them in memory on this machine.

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rawpicture <in.bmp> <out.pic>\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "rawpicture: cannot read %s\n", argv[1]);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "rawpicture: cannot write %s\n", argv[2]);
        return 1;
    }
    const uint32_t size[2] = {static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height())};
    out.write("XVTPIC32", 8);
    out.write(reinterpret_cast<const char*>(size), sizeof size);
    for (int y = 0; y < image.height(); ++y)
        out.write(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<qint64>(image.width()) * 4);
    return out.commit() ? 0 : 1;
}
