#!/usr/bin/env python3
"""Prints where a screenshot shows a document window's close box: the centre
of each cross drawn on one, "x y" a line, top to bottom. The cross is the
style's own, 8 pixels square, dark on a light button; a letter X of the
documents' text is not drawn so. Reads the screenshot as PPM on stdin
(convert shot.png ppm:-)."""
import sys

CROSS = [
    "##....##",
    "###..###",
    ".######.",
    "..####..",
    "..####..",
    ".######.",
    "###..###",
    "##....##",
]


def read_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("closeboxes: not an 8-bit PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    width, height, pixels = read_ppm(sys.stdin.buffer.read())

    def dark(x, y):
        i = (y * width + x) * 3
        return pixels[i] < 64 and pixels[i + 1] < 64 and pixels[i + 2] < 64

    want = [(dx, dy, c == "#") for dy, row in enumerate(CROSS) for dx, c in enumerate(row)]
    found = []
    for y in range(height - 8):
        for x in range(width - 8):
            if dark(x, y) and all(dark(x + dx, y + dy) == on for dx, dy, on in want):
                found.append((x + 4, y + 4))
    for x, y in found:
        print(x, y)


if __name__ == "__main__":
    main()
