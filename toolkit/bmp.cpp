// The program's pictures are all plain Windows bitmaps of 16 colours.
// Reading those here, in one pass into the pixels that are drawn, costs a
// fraction of a general image reader followed by a conversion, and a slide
// is read every time it is shown. Any other kind goes to Qt's reader.
#include "bmp.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

uint32_t u16(const uchar* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t u32(const uchar* p) { return u16(p) | u16(p + 2) << 16; }

constexpr size_t FILE_HEADER = 14;
constexpr uint32_t BI_RGB = 0;
constexpr int64_t MAX_SIDE = 32767;

// A slide's pixels are let go once it is drawn, and the next slide's would
// come fresh from the kernel, a fault a page: the last large block let go
// is kept for the next picture. Small pictures (buttons) live for good and
// come from the allocator as usual.
constexpr size_t SPARE_FROM = 128 * 1024;

struct Block {
    uchar* at = nullptr;
    size_t size = 0;
};
Block spare;

void give_back(void* info) {
    auto* block = static_cast<Block*>(info);
    if (block->size > spare.size) std::swap(*block, spare);
    std::free(block->at);
    delete block;
}

QImage new_pixels(int width, int height) {
    const size_t line = static_cast<size_t>(width) * 4, bytes = line * static_cast<size_t>(height);
    if (bytes < SPARE_FROM) return QImage(width, height, QImage::Format_RGB32);
    Block block;
    if (spare.size >= bytes)
        std::swap(block, spare);
    else
        block = {static_cast<uchar*>(std::malloc(bytes)), bytes};
    if (!block.at) return {};
    return QImage(block.at, width, height, static_cast<qsizetype>(line), QImage::Format_RGB32, give_back,
                  new Block{block});
}

}  // namespace

QImage decode_bmp(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const auto size = static_cast<size_t>(bytes.size());
    if (size < FILE_HEADER + 40 || data[0] != 'B' || data[1] != 'M') return {};
    const uchar* info = data + FILE_HEADER;
    const size_t info_size = u32(info);
    const auto width = static_cast<int64_t>(static_cast<int32_t>(u32(info + 4)));
    const auto stored_height = static_cast<int64_t>(static_cast<int32_t>(u32(info + 8)));
    const uint32_t bits = u16(info + 14), compression = u32(info + 16);
    uint32_t colours = u32(info + 32);
    const bool top_down = stored_height < 0;
    const int64_t height = top_down ? -stored_height : stored_height;
    if (info_size < 40 || info_size > size - FILE_HEADER || u16(info + 12) != 1 || compression != BI_RGB) return {};
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return {};
    if (bits != 4) return {};

    // The colour table, B G R and a spare byte an entry, right after the header.
    QRgb table[16];
    std::fill(std::begin(table), std::end(table), qRgb(0, 0, 0));
    if (colours == 0 || colours > std::size(table)) colours = std::size(table);
    const size_t at = FILE_HEADER + info_size;
    if (at + size_t{colours} * 4 > size) return {};
    for (uint32_t i = 0; i < colours; ++i) {
        const uchar* e = data + at + size_t{i} * 4;
        table[i] = qRgb(e[2], e[1], e[0]);
    }
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t offset = u32(data + 10);
    if (offset > size || stride * static_cast<size_t>(height) > size - offset) return {};

    // A byte's two pixels are looked up and stored as one pair.
    std::array<std::array<QRgb, 2>, 256> pairs;
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {table[i >> 4], table[i & 0xF]};

    QImage image = new_pixels(static_cast<int>(width), static_cast<int>(height));
    if (image.isNull()) return {};
    uchar* first_row = image.bits();
    const auto row_bytes = static_cast<size_t>(image.bytesPerLine());
    const int64_t whole = width / 2;
    for (int64_t y = 0; y < height; ++y) {
        const uchar* src = data + offset + stride * static_cast<size_t>(top_down ? y : height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(first_row + row_bytes * static_cast<size_t>(y));
        for (int64_t i = 0; i < whole; ++i) std::memcpy(out + 2 * i, pairs[src[i]].data(), sizeof pairs[0]);
        if (width & 1) out[width - 1] = table[src[whole] >> 4];
    }
    return image;
}

QImage read_bitmap(QByteArrayView bytes) {
    QImage image = decode_bmp(bytes);
    if (image.isNull())
        image = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32);
    return image;
}
