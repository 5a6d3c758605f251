// Feeds arbitrary bytes to the bitmap reader: it reads nothing outside them,
// and a picture it returns has the size its header gave and whole pixels.
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An allocation of the input's exact size, so that reading past it is caught.
    auto* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    const QImage image = decode_bmp(QByteArrayView(copy, static_cast<qsizetype>(size)));
    if (!image.isNull()) {
        const auto width = static_cast<int32_t>(data[18] | data[19] << 8 | data[20] << 16 | uint32_t{data[21]} << 24);
        if (image.width() != width || image.format() != QImage::Format_RGB32) std::abort();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0xFF) std::abort();
    }
    std::free(copy);
    return 0;
}
