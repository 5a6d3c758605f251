// Windows bitmaps read straight into the 32-bit pixels the program draws.
#pragma once

#include <QByteArrayView>
#include <QImage>

// An uncompressed bitmap of 1, 4 or 8 bits a pixel with its colour table,
// or of 24 or 32 bits, stored bottom-up or top-down, as RGB32; a null image
// for anything else or anything cut short.
QImage decode_bmp(QByteArrayView bytes);
