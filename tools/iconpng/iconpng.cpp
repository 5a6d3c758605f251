// iconpng: turns the program's 32x32 icon bitmap into a PNG of another size
// for the desktop's icon theme.
//
//   iconpng <icon.bmp> <size> <out.png>
//
// The bitmap is drawn on the button face colour, where a Windows icon would
// have been see-through: the face colour reaching the border becomes
// transparent, the face colour inside the outline stays.
//
// Each target pixel is the exact area average of the source pixels it covers,
// in whole numbers. Where the size is a multiple of the source, every target
// pixel lies inside one source pixel, so the picture is blown up pixel for
// pixel and stays crisp; other sizes blend just the pixels a target pixel
// straddles. Nothing depends on the time or on Qt's own scaler, so a build
// always makes the same PNGs from the same bitmap.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kButtonFace = qRgb(192, 192, 192);

// The face-coloured pixels joined to the border, the ones a mask would hide.
std::vector<bool> backdrop(const QImage& src) {
    const int w = src.width(), h = src.height();
    std::vector<bool> out(static_cast<size_t>(w) * h, false);
    std::vector<int> stack;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t i = static_cast<size_t>(y) * w + x;
        if (out[i] || (src.pixel(x, y) & 0xffffff) != (kButtonFace & 0xffffff)) return;
        out[i] = true;
        stack.push_back(static_cast<int>(i));
    };
    for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
    for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    return out;
}

// How much of the source cell `s` the target cell `t` covers, in units of
// 1/(src*dst) of a source pixel's side.
int64_t overlap(int t, int s, int src, int dst) {
    const int64_t lo = std::max<int64_t>(int64_t{t} * src, int64_t{s} * dst);
    const int64_t hi = std::min<int64_t>(int64_t{t + 1} * src, int64_t{s + 1} * dst);
    return hi > lo ? hi - lo : 0;
}

QImage resample(const QImage& src, const std::vector<bool>& clear, int size) {
    const int w = src.width(), h = src.height();
    QImage out(size, size, QImage::Format_ARGB32);
    for (int ty = 0; ty < size; ++ty) {
        for (int tx = 0; tx < size; ++tx) {
            // Colours weighted by coverage and opacity, so that the
            // transparent backdrop does not darken the edges.
            int64_t area = 0, alpha = 0, r = 0, g = 0, b = 0;
            for (int sy = ty * h / size; sy < h && sy * size < (ty + 1) * h; ++sy) {
                const int64_t oy = overlap(ty, sy, h, size);
                for (int sx = tx * w / size; sx < w && sx * size < (tx + 1) * w; ++sx) {
                    const int64_t wgt = oy * overlap(tx, sx, w, size);
                    if (!wgt) continue;
                    area += wgt;
                    if (clear[static_cast<size_t>(sy) * w + sx]) continue;
                    const QRgb p = src.pixel(sx, sy);
                    alpha += wgt;
                    r += wgt * qRed(p);
                    g += wgt * qGreen(p);
                    b += wgt * qBlue(p);
                }
            }
            QRgb px = qRgba(0, 0, 0, 0);
            if (alpha) {
                auto mean = [&](int64_t sum) { return static_cast<int>((sum + alpha / 2) / alpha); };
                px = qRgba(mean(r), mean(g), mean(b), static_cast<int>((alpha * 255 + area / 2) / area));
            }
            out.setPixel(tx, ty, px);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: iconpng <icon.bmp> <size> <out.png>\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end || size < 1 || size > 1024) {
        std::fprintf(stderr, "iconpng: bad size '%s'\n", argv[2]);
        return 2;
    }
    QImage src;
    if (!src.load(in, "BMP")) {
        std::fprintf(stderr, "iconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    src = src.convertToFormat(QImage::Format_RGB32);
    const QImage png = resample(src, backdrop(src), static_cast<int>(size));
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!png.save(out, "PNG")) {
        std::fprintf(stderr, "iconpng: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
