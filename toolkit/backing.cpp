#include "backing.h"

#include <sys/mman.h>
#include <unistd.h>

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// The task window's image is the largest buffer the program has and lives
// as long as it does. Mapped on its own in small pages, a row costs memory
// only once something is drawn on it; the allocator might hand back pages
// already touched, and a huge page would take in 2 MB for one row.
// Documents' images come and go, and the allocator reusing their memory
// serves them better.
QImage new_image(QSize pixels, bool lifelong) {
    const auto line = static_cast<size_t>(pixels.width()) * 4;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t bytes = (line * static_cast<size_t>(pixels.height()) + page - 1) / page * page;
    if (lifelong && bytes > 0) {
        void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at != MAP_FAILED) {
#ifdef MADV_NOHUGEPAGE
            madvise(at, bytes, MADV_NOHUGEPAGE);
#endif
            struct Mapping {
                void* at;
                size_t size;
            };
            return QImage(
                static_cast<uchar*>(at), pixels.width(), pixels.height(), static_cast<qsizetype>(line),
                QImage::Format_RGB32,
                [](void* m) {
                    auto* mapped = static_cast<Mapping*>(m);
                    munmap(mapped->at, mapped->size);
                    delete mapped;
                },
                new Mapping{at, bytes});
        }
    }
    return QImage(pixels, QImage::Format_RGB32);
}

}  // namespace

bool Backing::resize(QSize logical, int ratio, bool lifelong) {
    if (logical.isEmpty()) logical = QSize(1, 1);
    if (!image_.isNull() && size() == logical && ratio_ == ratio) return false;
    QImage grown = new_image(logical * ratio, lifelong);
    grown.setDevicePixelRatio(ratio);
    std::vector<bool> drawn(static_cast<size_t>(logical.height()), false);
    // What was drawn stays where it was; at a new ratio it is drawn anew.
    if (!image_.isNull() && ratio_ == ratio) {
        const int rows = std::min(image_.height(), grown.height());
        const int kept = std::min(image_.width(), grown.width());
        const QRgb fill = colour_.rgb();
        for (int y = 0; y < rows; ++y) {
            if (!drawn_[static_cast<size_t>(y / ratio)]) continue;
            drawn[static_cast<size_t>(y / ratio)] = true;
            auto* to = reinterpret_cast<QRgb*>(grown.scanLine(y));
            std::memcpy(to, image_.constScanLine(y), static_cast<size_t>(kept) * 4);
            std::fill(to + kept, to + grown.width(), fill);
        }
    }
    image_ = grown;
    drawn_ = std::move(drawn);
    ratio_ = ratio;
    return true;
}

void Backing::clear(QColor colour) {
    colour_ = colour;
    std::fill(drawn_.begin(), drawn_.end(), false);
}

QRect Backing::drawn_rows() const {
    const auto first = std::find(drawn_.begin(), drawn_.end(), true);
    if (first == drawn_.end()) return {};
    const auto last = std::find(drawn_.rbegin(), drawn_.rend(), true);
    const int top = static_cast<int>(first - drawn_.begin());
    const int bottom = static_cast<int>(drawn_.rend() - last) - 1;
    return QRect(0, top, size().width(), bottom - top + 1);
}

QImage& Backing::paint_on(const QRect& area, bool opaque) {
    const int top = std::max(0, area.top());
    const int bottom = std::min(static_cast<int>(drawn_.size()) - 1, area.bottom());
    const QRgb fill = colour_.rgb();
    const int width = image_.width();
    // The columns left to fill in a row: all of them, or those beside the area.
    const int gap_from = opaque ? std::clamp(area.left() * ratio_, 0, width) : width;
    const int gap_to = opaque ? std::clamp((area.right() + 1) * ratio_, gap_from, width) : width;
    for (int row = top; row <= bottom; ++row) {
        if (drawn_[static_cast<size_t>(row)]) continue;
        drawn_[static_cast<size_t>(row)] = true;
        for (int y = row * ratio_; y < (row + 1) * ratio_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(line, line + gap_from, fill);
            std::fill(line + gap_to, line + width, fill);
        }
    }
    return image_;
}

void Backing::show(QPainter& p, const QRect& area) const {
    const QRect shown = area & QRect(QPoint(0, 0), size());
    if (shown != area) p.fillRect(area, colour_);  // a widget a moment larger than its picture
    // Runs of rows alike: drawn rows from the image, the rest in colour.
    for (int top = shown.top(); top <= shown.bottom();) {
        const bool drawn = drawn_[static_cast<size_t>(top)];
        int bottom = top;
        while (bottom < shown.bottom() && drawn_[static_cast<size_t>(bottom + 1)] == drawn) ++bottom;
        const QRect run(shown.left(), top, shown.width(), bottom - top + 1);
        if (drawn)
            p.drawImage(run, image_, QRect(run.topLeft() * ratio_, run.size() * ratio_));
        else
            p.fillRect(run, colour_);
        top = bottom + 1;
    }
}

QRgb Backing::pixel(QPoint logical) const {
    if (!QRect(QPoint(0, 0), size()).contains(logical)) return 0;
    return drawn_[static_cast<size_t>(logical.y())] ? image_.pixel(logical * ratio_) : colour_.rgb();
}
