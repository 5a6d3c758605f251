// What resgen writes: the pictures as 16-colour BMP files, and the slide
// captions in the string table.
#pragma once

#include <QImage>
#include <QString>

// Writes `picture` in the 16 standard colours, then reads the file back the
// way the demo will; fails on any difference.
void write_bmp(const QString& path, const QImage& picture);

// Puts the captions of every slide into the string table at `path`.
void update_captions(const QString& path);
