// Keeps the slide captions and their text alternatives in the string table
// in step with the slides.
#include <QFile>
#include <QStringList>

#include "draw.h"
#include "output.h"
#include "pictures.h"

namespace {

// The program reads a string into 256 bytes; an alternative stays short
// enough to be heard at each slide change.
QString checked(const char* text, const char* what, int longest) {
    const QString s = QString::fromLatin1(text);
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) fail(QStringLiteral("%1 \"%2\" is not plain ASCII").arg(what, s));
    if (s.size() > longest)
        fail(QStringLiteral("%1 \"%2\" is longer than %3 characters").arg(what).arg(s).arg(longest));
    return s;
}

}  // namespace

// Only the caption lines and alternatives are rewritten and every other
// string stays where it is, so other ranges can live in the same file.
void update_captions(const QString& path) {
    QStringList block;
    for (int k = 0; k < SLIDE_COUNT; ++k)
        for (int line = 0; line < 2; ++line)
            block << QStringLiteral("%1\t%2")
                         .arg(FIRST_CAPTION_STRING + 2 * k + line)
                         .arg(checked(SLIDES[k].caption[line], "caption", 90));
    for (int k = 0; k < SLIDE_COUNT; ++k)
        block << QStringLiteral("%1\t%2")
                     .arg(FIRST_ALTERNATIVE_STRING + k)
                     .arg(checked(SLIDES[k].alternative, "alternative", 200));
    // The whole bands, so that the strings of a slide taken away go too.
    const auto in_bands = [](int id) {
        return (id >= FIRST_CAPTION_STRING && id < FIRST_CAPTION_STRING + 2 * MOST_SLIDES) ||
               (id >= FIRST_ALTERNATIVE_STRING && id < FIRST_ALTERNATIVE_STRING + MOST_SLIDES);
    };

    QStringList lines;
    QFile in(path);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(path));
        lines = QString::fromUtf8(in.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        in.close();
    } else {
        lines << "# One string per line: <id><TAB><text>; the text runs to the end of the line. "
                 "Lines starting with # are comments.";
    }

    int insert_at = -1;
    for (int i = 0; i < lines.size();) {
        bool is_number = false;
        const int id = lines[i].section('\t', 0, 0).toInt(&is_number);
        if (!lines[i].startsWith('#') && is_number && in_bands(id)) {
            if (insert_at < 0) insert_at = i;
            lines.removeAt(i);
        } else {
            ++i;
        }
    }
    if (insert_at < 0) insert_at = int(lines.size());
    for (int i = 0; i < block.size(); ++i) lines.insert(insert_at + i, block[i]);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join('\n') + '\n').toUtf8()) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
}
