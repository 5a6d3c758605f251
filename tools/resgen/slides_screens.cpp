// The title and closing screens: lettering on navy inside a raised rim.
#include "parts.h"
#include "pictures.h"

namespace {

// Builds the frame from the outside in and returns the navy area, from which both screens measure
// their layout. Silver has to go down first, as it is what remains visible as the rim between the
// two bevels.
QRect draw_panel(QPainter& p, const QRect& r) {
    p.fillRect(r, vga::SILVER);
    // Shrinking by 4 pixels after the raised bevel leaves the flat silver strip of the rim.
    QRect inside = bevel(p, r, Bevel::raised).adjusted(4, 4, -4, -4);
    inside = bevel(p, inside, Bevel::sunken);
    p.fillRect(inside, vga::NAVY);
    return inside;
}

// Large lettering with a hard drop shadow.
void shadow_text(QPainter& p, const QRect& box, const QString& s, const QFont& font, const QColor& colour,
                 int align = Qt::AlignCenter) {
    // The black copy goes first, 3 pixels right and down, so that the coloured lettering covers it
    // where they overlap.
    text(p, box.translated(3, 3), s, font, vga::BLACK, align);
    text(p, box, s, font, colour, align);
}

}  // namespace

// 301: the title screen.
void draw_title_slide(QPainter& p, const QRect& r) {
    const QRect in = draw_panel(p, r);
    const int top = in.top() + (in.height() - 30 - 150) / 2;
    const QRect server(in.left() + 36, top + 12, 64, 110);
    draw_server_tower(p, server);
    // Drawn after the tower because it overlaps the tower's right edge. Starting 50 down and 60
    // high, it ends level with the bottom of the 110 pixel tower.
    draw_lightning_bolt(p, QRect(server.right() - 10, server.top() + 50, 34, 60));

    // The width is chosen so that 20 pixels stay free at the right edge of the panel.
    const QRect words(server.right() + 30, top, in.right() - server.right() - 50, 150);
    shadow_text(p, QRect(words.left(), words.top(), words.width(), 76), "TARVEX", sans(66, true), vga::WHITE);
    // Two lines on neighbouring rows make one rule two pixels thick.
    hline(p, words.left() + 4, words.right() - 4, words.top() + 86, vga::YELLOW);
    hline(p, words.left() + 4, words.right() - 4, words.top() + 87, vga::YELLOW);
    text(p, QRect(words.left(), words.top() + 96, words.width(), 22), "File Server Workload Simulation", sans(17, true),
         vga::YELLOW, Qt::AlignCenter);
    text(p, QRect(words.left(), words.top() + 124, words.width(), 16), "Version 1.0", sans(12), vga::WHITE,
         Qt::AlignCenter);

    text(p, QRect(in.left(), in.bottom() - 30, in.width(), 16), "Copyright (c) 1996 Brightwater Load Systems Ltd.",
         sans(11), vga::SILVER, Qt::AlignCenter);
}

// 309: the closing screen.
void draw_closing_slide(QPainter& p, const QRect& r) {
    const QRect in = draw_panel(p, r);
    // Tower and name are centred as a group: the tower starts 150 pixels left of centre, and the
    // name's box ends 156 pixels right of it.
    const QRect server(in.center().x() - 150, in.top() + 56, 44, 76);
    draw_server_tower(p, server);
    draw_lightning_bolt(p, QRect(server.right() - 8, server.top() + 34, 26, 46));
    // Left alignment keeps the name next to the tower; centred, it would drift away inside its 240
    // pixel box.
    shadow_text(p, QRect(server.right() + 24, in.top() + 54, 240, 76), "Tarvex", sans(64, true), vga::WHITE,
                Qt::AlignLeft | Qt::AlignVCenter);

    text(p, QRect(in.left(), in.top() + 166, in.width(), 30), "Thank you for watching", sans(24, true), vga::YELLOW,
         Qt::AlignCenter);
    hline(p, in.left() + 60, in.right() - 60, in.top() + 214, vga::SILVER);
    const QStringList contact = {"Brightwater Load Systems Ltd.", "17 Kestrel Row, Fernhollow FH4 9QZ, Westmarch",
                                 "Telephone +00 555 0142 300    Fax +00 555 0142 301"};
    // Only the first line, i == 0, is bold. The third box ends 228 + 40 + 18 = 286 pixels below
    // the top of the panel, so the panel must be at least that high.
    for (int i = 0; i < contact.size(); ++i)
        text(p, QRect(in.left(), in.top() + 228 + i * 20, in.width(), 18), contact[i], sans(13, i == 0), vga::WHITE,
             Qt::AlignCenter);
}
