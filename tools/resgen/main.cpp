// resgen: draws the demo's slides, toolbar button pictures and program icon
// as 16-colour BMP files, and keeps the slide captions in strings.txt in
// step with the slides. scripts/make-resources.sh builds and runs it:
//
//   QT_QPA_PLATFORM=offscreen resgen <resources-dir>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "draw.h"
#include "output.h"
#include "pictures.h"

namespace {

// Renders each picture in memory, writes it as a BMP and finally updates the string table. Fonts
// and folders are prepared before the first picture, because drawing text needs the one and
// writing files the other. make_picture names the picture before rendering it, so that text that
// does not fit is reported under the right path.
QImage render(QSize size, DrawFn draw) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(vga::SILVER);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    draw(p, image.rect());
    return image;
}

void make_picture(const QString& path, QSize size, DrawFn draw) {
    begin_picture(path);
    write_bmp(path, render(size, draw));
}

}  // namespace

void fail(const QString& message) {
    std::fprintf(stderr, "resgen: %s\n", qPrintable(message));
    std::exit(1);
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: resgen <resources-dir>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    load_fonts(QStringLiteral(LIBERATION_DIR));

    for (const QString& sub : {QStringLiteral("bitmaps"), QStringLiteral("icons")})
        if (!QDir().mkpath(out + '/' + sub)) fail(QStringLiteral("cannot create %1/%2").arg(out, sub));

    for (int k = 0; k < SLIDE_COUNT; ++k)
        make_picture(QStringLiteral("%1/bitmaps/%2.bmp").arg(out).arg(FIRST_SLIDE_BITMAP + k),
                     QSize(SLIDE_SHAPES[k].width, SLIDE_SHAPES[k].height), SLIDES[k].draw);
    for (const Picture& icon : ICONS) make_picture(out + '/' + QLatin1String(icon.file), icon.size, icon.draw);
    update_captions(out + "/strings.txt");

    if (overflow_count() > 0) fail(QStringLiteral("%1 text(s) do not fit; see above").arg(overflow_count()));
    return 0;
}
