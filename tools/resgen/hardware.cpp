// The server, the workstations and the lightning bolt of the Tarvex logo.
#include "parts.h"

// Draws the tower, the workstation and the bolt from proportions of the rectangle given, so that
// one function serves large slides and small icons. Some details have a minimum size in pixels,
// which keeps them visible when the proportions round down. The functions share no state and paint
// from back to front, so the order of the fills matters.
void draw_server_tower(QPainter& p, const QRect& body) {
    p.fillRect(body, vga::SILVER);
    outline(p, body, vga::BLACK);
    const QRect face = thin_bevel(p, body.adjusted(1, 1, -1, -1), Bevel::raised);
    // At least 1, as the division gives 0 for a face narrower than 6.
    const int margin = qMax(1, face.width() / 6);
    const int left = face.left() + margin;
    const int right = face.right() - margin;

    // The 10 by 14 tower in a window caption ends here; the one in the program icon, 30 high, gets
    // the full detail.
    if (body.height() < 24) {
        // Too small for detail: one drive slot and the power light.
        hline(p, left, right, face.top() + face.height() / 4, vga::BLACK);
        p.fillRect(QRect(left, face.bottom() - 2, 2, 2), vga::LIME);
        return;
    }

    // Two drive bays, a floppy slot, lights and a grille.
    const int bay_height = qMax(4, body.height() / 9);
    int y = face.top() + margin;
    for (int i = 0; i < 2; ++i) {
        const QRect bay(left, y, right - left + 1, bay_height);
        outline(p, bay, vga::GREY);
        hline(p, bay.left() + 2, bay.right() - 2, bay.center().y(), vga::BLACK);
        y += bay_height + 2;
    }
    const QRect floppy(left + (right - left) / 3, y + 2, (right - left) * 2 / 3, 3);
    outline(p, floppy, vga::GREY);
    hline(p, floppy.left() + 1, floppy.right() - 1, floppy.top() + 1, vga::BLACK);

    const int light_size = body.width() >= 30 ? 3 : 2;
    const int lights_y = floppy.bottom() + 2 + bay_height / 2;
    p.fillRect(QRect(left, lights_y, light_size, light_size), vga::LIME);
    p.fillRect(QRect(left + light_size + 2, lights_y, light_size, light_size), vga::YELLOW);

    // Grille lines climb from the bottom, 3 rows apart, until they come near the lights or leave
    // roughly the lowest third of the body. On a short tower there may be none.
    for (int gy = face.bottom() - margin; gy > lights_y + 2 * light_size + 2 && gy > face.bottom() - body.height() / 3;
         gy -= 3)
        hline(p, left, right, gy, vga::GREY);
}

void draw_workstation(QPainter& p, const QRect& r) {
    const int monitor_height = r.height() * 3 / 4;
    const QRect monitor(r.left() + 2, r.top(), r.width() - 4, monitor_height);
    p.fillRect(monitor, vga::SILVER);
    outline(p, monitor, vga::BLACK);
    const QRect screen = monitor.adjusted(4, 4, -4, -5);
    p.fillRect(screen, vga::TEAL);
    outline(p, screen, vga::GREY);
    // A small window on the screen, so it reads as a PC at work.
    const QRect window(screen.left() + 3, screen.top() + 3, screen.width() * 2 / 3, screen.height() - 6);
    p.fillRect(window, vga::WHITE);
    hline(p, window.left(), window.right(), window.top(), vga::NAVY);
    hline(p, window.left(), window.right(), window.top() + 1, vga::NAVY);

    const QRect stand(r.center().x() - 4, monitor.bottom() + 1, 9, 2);
    p.fillRect(stand, vga::GREY);
    // Takes the rows that remain, so rounding leaves no gap at the bottom. A height of 41 gives a
    // monitor of 30, a stand of 2 and a keyboard of 9.
    const QRect keyboard(r.left(), stand.bottom() + 1, r.width(), r.bottom() - stand.bottom());
    p.fillRect(keyboard, vga::SILVER);
    outline(p, keyboard, vga::BLACK);
}

void draw_lightning_bolt(QPainter& p, const QRect& r) {
    // Maps fractions to pixels. The size less one is used so that 1.0 falls on the last pixel
    // inside r: with a width of 15, 0.45 gives column 6 and 1.0 gives column 14.
    const auto at = [&](double fx, double fy) {
        return QPoint(r.left() + qRound(fx * (r.width() - 1)), r.top() + qRound(fy * (r.height() - 1)));
    };
    polygon(p,
            QPolygon({at(0.45, 0.0), at(1.0, 0.0), at(0.65, 0.38), at(0.95, 0.38), at(0.1, 1.0), at(0.38, 0.5),
                      at(0.05, 0.5)}),
            vga::YELLOW, vga::BLACK);
}
