// Windows bitmaps read straight into the 32-bit pixels the program draws.
#pragma once

#include <QByteArrayView>
#include <QImage>

// An uncompressed bitmap of 4 bits a pixel with its colour table, stored
// bottom-up or top-down, as RGB32; a null image for anything else or
// anything cut short.
QImage decode_bmp(QByteArrayView bytes);
// Any bitmap as RGB32: those above read here, the others by Qt's reader;
// a null image for what neither reads.
QImage read_bitmap(QByteArrayView bytes);
