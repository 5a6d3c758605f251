// Controls as Windows drew them, and the top-level window frame.
#include <QFontMetrics>

#include "parts.h"

namespace {

// Text with its access key underlined, as menus and buttons show them.
void mnemonic_text(QPainter& p, QPoint top_left, int height, const QString& s, const QFont& font) {
    const QFontMetrics fm(font);
    const QRect box(top_left, QSize(fm.horizontalAdvance(s) + 1, height));
    text(p, box, s, font, vga::BLACK);
    // Repeats the vertical centring of the text to find where the letters stand. In a height of
    // 19, a font 15 high with an ascent of 12 has its baseline at 2 + 12 = 14, and the underline
    // goes on row 16.
    const int baseline = box.top() + (box.height() - fm.height()) / 2 + fm.ascent();
    // The access key is taken to be the first letter; the line stops short of the second.
    hline(p, box.left(), box.left() + fm.horizontalAdvance(s.left(1)) - 2, baseline + 2, vga::BLACK);
}

// Returns the face inside the edge, which draw_window uses as the origin for the symbols.
QRect caption_button(QPainter& p, const QRect& r) {
    p.fillRect(r, vga::SILVER);
    return bevel(p, r, Bevel::raised);
}

}  // namespace

// A default button keeps its outer size: the black ring takes the outermost pixel and the raised
// face shrinks by one on each side.
void button(QPainter& p, const QRect& r, const QString& label, bool is_default) {
    p.fillRect(r, vga::SILVER);
    QRect face = r;
    if (is_default) {
        outline(p, r, vga::BLACK);
        face = r.adjusted(1, 1, -1, -1);
    }
    bevel(p, face, Bevel::raised);
    text(p, face, label, sans(12), vga::BLACK, Qt::AlignCenter);
}

void check_box(QPainter& p, QPoint top_left, bool checked, const QString& label) {
    const QRect box(top_left, QSize(13, 13));
    const QRect inside = sunken_field(p, box);
    if (checked) {
        // The classic three-pixel-thick tick.
        for (int i = 0; i < 7; ++i) {
            const int x = inside.left() + 1 + i;
            // Falls for three columns and then rises for four: offsets 3, 4, 5, then 4, 3, 2, 1
            // from the top of the field.
            const int y = i < 3 ? inside.top() + 3 + i : inside.top() + 5 - (i - 2);
            vline(p, x, y, y + 2, vga::BLACK);
        }
    }
    text(p, QRect(box.right() + 6, box.top() - 2, text_width(label, sans(12)) + 2, 17), label, sans(12), vga::BLACK);
}

QRect group_box(QPainter& p, const QRect& r, const QString& title) {
    // Lowered by 7 so that the top line runs through the middle of the title, which is 15 high.
    const QRect frame = r.adjusted(0, 7, 0, 0);
    outline(p, frame.adjusted(1, 1, 0, 0), vga::WHITE);
    // Grey comes after white, so the grey line stays unbroken where the two outlines cross near
    // the corners.
    outline(p, frame.adjusted(0, 0, -1, -1), vga::GREY);
    const QFont font = sans(12);
    const QRect label(r.left() + 8, r.top(), text_width(title, font) + 6, 15);
    // Painting over the line makes the gap for the title; it blends in only on a silver
    // background.
    p.fillRect(label, vga::SILVER);
    text(p, label, title, font, vga::BLACK, Qt::AlignCenter);
    return frame.adjusted(8, 14, -8, -8);
}

// The width of r also sets the size of the square arrow buttons, so r has to be more than twice as
// high as it is wide to leave a track.
void scroll_bar_v(QPainter& p, const QRect& r, double thumb_start, double thumb_length) {
    const int side = r.width();
    // The track is the familiar fine white and silver checkerboard.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            p.fillRect(QRect(x, y, 1, 1), (x + y) % 2 ? vga::WHITE : vga::SILVER);

    const QRect up(r.left(), r.top(), side, side);
    const QRect down(r.left(), r.bottom() - side + 1, side, side);
    for (const QRect& b : {up, down}) {
        p.fillRect(b, vga::SILVER);
        bevel(p, b, Bevel::raised);
    }
    arrow_head(p, QPoint(up.center().x(), up.center().y() - 2), Direction::up, 4, vga::BLACK);
    arrow_head(p, QPoint(down.center().x(), down.center().y() + 1), Direction::down, 4, vga::BLACK);

    const int track = r.height() - 2 * side;
    // For a bar 16 wide and 132 high the track is 100, so a start of 0.25 and a length of 0.3 put
    // a 30-pixel thumb 25 pixels below the up button. The length never drops below half the width,
    // here 8. Start plus length must not exceed 1 if the thumb is to stay off the down button.
    const QRect thumb(r.left(), up.bottom() + 1 + int(track * thumb_start), side,
                      qMax(side / 2, int(track * thumb_length)));
    p.fillRect(thumb, vga::SILVER);
    bevel(p, thumb, Bevel::raised);
}

QRect status_bar(QPainter& p, const QRect& r, const std::vector<Pane>& panes) {
    const int height = 22;
    const QRect bar(r.left(), r.bottom() - height + 1, r.width(), height);
    p.fillRect(bar, vga::SILVER);
    hline(p, bar.left(), bar.right(), bar.top(), vga::WHITE);
    int x = bar.left() + 2;
    for (const Pane& pane : panes) {
        // A pane of width 0 reaches to 2 pixels from the right end, so it has to be the last one.
        // In a bar from 0 to 299, after a first pane of 100, x is 105 and the rest is 193, ending
        // at 297.
        const int w = pane.width > 0 ? pane.width : bar.right() - 2 - x + 1;
        const QRect inside = thin_bevel(p, QRect(x, bar.top() + 3, w, height - 5), Bevel::sunken);
        text(p, inside.adjusted(4, 0, -2, 0), pane.text, sans(12), vga::BLACK);
        x += w + 3;
    }
    return QRect(r.left(), r.top(), r.width(), r.height() - height);
}

// Works from the outside in: frame, caption, menu bar. The rectangle returned is what lies below
// the menu bar's double line.
QRect draw_window(QPainter& p, const QRect& r, const QString& title, const QStringList& menus) {
    p.fillRect(r, vga::SILVER);
    const QRect inside = bevel(p, r, Bevel::raised).adjusted(1, 1, -1, -1);

    const QRect caption(inside.left(), inside.top(), inside.width(), 18);
    p.fillRect(caption, vga::NAVY);
    draw_server_tower(p, QRect(caption.left() + 4, caption.top() + 2, 10, 14));
    // Starts past the small tower and gives up 80 pixels in all, which ends the title 9 columns
    // before the minimise button.
    text(p, QRect(caption.left() + 20, caption.top(), caption.width() - 80, caption.height()), title, sans(12, true),
         vga::WHITE);

    // Minimise, maximise, close.
    const int by = caption.top() + 2;
    const QRect close(caption.right() - 17, by, 16, 14);
    const QRect maximise(close.left() - 18, by, 16, 14);
    // Minimise touches maximise, while close stands 2 pixels apart from the pair.
    const QRect minimise(maximise.left() - 16, by, 16, 14);
    QRect face = caption_button(p, minimise);
    p.fillRect(QRect(face.left() + 3, face.bottom() - 3, 6, 2), vga::BLACK);
    face = caption_button(p, maximise);
    const QRect box(face.left() + 2, face.top() + 1, 9, 8);
    outline(p, box, vga::BLACK);
    hline(p, box.left(), box.right(), box.top() + 1, vga::BLACK);
    face = caption_button(p, close);
    // Two strokes, each 2 pixels wide, cross over 6 rows: they start at columns 3 and 8 and have
    // changed places by the last row.
    for (int i = 0; i < 6; ++i) {
        p.fillRect(QRect(face.left() + 3 + i, face.top() + 2 + i, 2, 1), vga::BLACK);
        p.fillRect(QRect(face.left() + 8 - i, face.top() + 2 + i, 2, 1), vga::BLACK);
    }

    const QRect menu_bar(inside.left(), caption.bottom() + 1, inside.width(), 19);
    const QFont font = sans(12);
    int x = menu_bar.left() + 6;
    for (const QString& menu : menus) {
        mnemonic_text(p, QPoint(x, menu_bar.top()), menu_bar.height(), menu, font);
        x += text_width(menu, font) + 14;
    }
    // The grey and white rows together look like an etched groove. The client area starts at
    // bottom + 2 to stay clear of both.
    hline(p, inside.left(), inside.right(), menu_bar.bottom(), vga::GREY);
    hline(p, inside.left(), inside.right(), menu_bar.bottom() + 1, vga::WHITE);

    return QRect(QPoint(inside.left(), menu_bar.bottom() + 2), inside.bottomRight());
}
