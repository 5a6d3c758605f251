// Fonts, and text that reports itself when it does not fit its box.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <cstdio>

#include "draw.h"

namespace {

QString sans_family;
QString mono_family;
QString current_picture;
// Runs over all pictures: begin_picture changes the name used in messages but does not reset this.
int overflows = 0;

// Registers both files but returns the family of the last one, so the regular and bold files must
// share a family name for make_font to reach either through setBold.
QString load_font_family(const QString& dir, const QString& regular, const QString& bold) {
    QString family;
    for (const QString& file : {regular, bold}) {
        const int id = QFontDatabase::addApplicationFont(dir + '/' + file);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) fail(QStringLiteral("cannot load font %1/%2").arg(dir, file));
        family = families.first();
    }
    return family;
}

// Sizes are in pixels, not points, so the screen's DPI does not change them.
QFont make_font(const QString& family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace

// Must run before sans() or mono(), since the family names are empty until then.
void load_fonts(const QString& dir) {
    sans_family = load_font_family(dir, "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf");
    mono_family = load_font_family(dir, "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf");
}

void begin_picture(const QString& path) { current_picture = path; }

int overflow_count() { return overflows; }

QFont sans(int pixels, bool bold) { return make_font(sans_family, pixels, bold); }
QFont mono(int pixels, bool bold) { return make_font(mono_family, pixels, bold); }

// Text that does not fit is reported and counted, then drawn anyway.
void text(QPainter& p, const QRect& box, const QString& s, const QFont& font, const QColor& colour, int align) {
    const QFontMetrics fm(font);
    const QRect device(QPoint(0, 0), QSize(p.device()->width(), p.device()->height()));
    // The height test allows two extra pixels: ascent plus descent of 14 passes in a box 12 high
    // but not in one of 11. The box is compared with the device's own pixels, so this assumes a
    // painter with no translation or scaling.
    if (fm.horizontalAdvance(s) > box.width() || fm.ascent() + fm.descent() > box.height() + 2 ||
        !device.contains(box)) {
        std::fprintf(stderr, "resgen: %s: \"%s\" does not fit its %dx%d box at %d,%d\n", qPrintable(current_picture),
                     qPrintable(s), box.width(), box.height(), box.x(), box.y());
        ++overflows;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, align, s);
}

// Uses the same measure as the check in text(), so a box of this width passes its width test.
int text_width(const QString& s, const QFont& font) { return QFontMetrics(font).horizontalAdvance(s); }
