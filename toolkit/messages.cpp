// Messages, the error number and modal dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QPointer>
#include <QStringDecoder>
#include <QWindow>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "notebox.h"

namespace {

// Long ones come whole, as a cut loses the reason at their end; only past
// any sense is a message cut.
constexpr size_t MESSAGE_MAX = 64 * 1024;

std::string format(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    char buf[1024];
    const int n = std::vsnprintf(buf, sizeof buf, fmt ? fmt : "", args);
    std::string text;
    if (n >= static_cast<int>(sizeof buf)) {
        text.resize(std::min(static_cast<size_t>(n), MESSAGE_MAX) + 1);
        std::vsnprintf(text.data(), text.size(), fmt ? fmt : "", again);
        text.resize(text.size() - 1);
    } else if (n > 0) {
        text.assign(buf, static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}

// The program's own strings are Latin-1; what Qt hands on (paths, names)
// comes as UTF-8.
QString decoded(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return utf8.hasError() ? QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())) : s;
}

// Made once and shown for every message, as a print job's note is after
// every job. A message given while the box shows gets a box of its own,
// deleted after.
NoteBox* message_box(QWidget* owner, bool* temporary) {
    QPointer<NoteBox>& shared = backend().process.message_box;
    *temporary = shared && shared->isVisible();
    if (*temporary) return new NoteBox(owner);
    if (shared && shared->parentWidget() != owner) delete shared;
    if (!shared) shared = new NoteBox(owner);
    return shared;
}

// A modal box with one OK button; returns when the user has closed it.
void show_box(NoteBox::Kind kind, const char* title, const std::string& text) {
    if (!qApp) return;
    bool temporary = false;
    // Guarded: the task window, and the box with it, may close while it shows.
    QPointer<NoteBox> box = message_box(dialog_owner(), &temporary);
    box->set(kind, QString::fromLatin1(title), decoded(text));
    run_modal(box, "message", [box, &text](XVT_TEST_DIALOG& d) {
        d.items.push_back({"text", text, RCT{}, false, false});
        if (box) d.items.push_back({"button", "OK", rct_of(box->ok()->geometry()), true, true});
    });
    if (temporary) delete box;
}

}  // namespace

// Kept only for the tests that read them: a show running for days must not
// collect every message it ever gave.
void record_message(XVT_MESSAGE_KIND kind, const std::string& text) {
    if (backend().process.test_mode) backend().testing.messages.push_back({kind, text});
}

QWidget* dialog_owner() {
    WinRec* task = find_window_quiet(backend().windows.task);
    return task && task->outer && !task->closing ? task->outer->window() : nullptr;
}

namespace {

// The toolkit window whose frame is the dialog's transient parent.
WINDOW owner_of(QDialog* dialog) {
    QWindow* parent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
    if (!parent) return 0;
    for (WINDOW h : backend().windows.order)
        if (WinRec* rec = find_window_quiet(h); rec && rec->outer && rec->outer->windowHandle() == parent) return h;
    return 0;
}

}  // namespace

int run_modal(QDialog* dialog, const char* kind, const std::function<void(XVT_TEST_DIALOG&)>& describe) {
    Backend& b = backend();
    mark_modal(dialog);
    if (b.process.test_mode) {
        QPointer<QDialog> guard(dialog);
        std::string kind_name = kind;
        QMetaObject::invokeMethod(
            dialog,
            [guard, kind_name, describe] {
                if (!guard) return;
                XVT_TEST_DIALOG d;
                d.title = guard->windowTitle().toStdString();
                d.kind = kind_name;
                d.rect = rct_of(guard->frameGeometry());
                d.owner = owner_of(guard);
                d.frame = frame_offers(guard);
                d.strip = title_strip_seen(guard);
                d.press_strip_box = [guard](const std::string& name) {
                    return guard && press_title_strip_box(guard, name);
                };
                describe(d);
                d.close = [guard](bool accept) {
                    if (guard && guard->isVisible()) guard->done(accept ? QDialog::Accepted : QDialog::Rejected);
                };
                if (backend().testing.dialog_handler) backend().testing.dialog_handler(d);
                d.close(true);  // a handler that leaves it open must not hang the test
            },
            Qt::QueuedConnection);
    }
    return dialog->exec();
}

namespace {

// How each kind of message is given: the line on the error stream (none
// without a prefix) and the box (none without a title).
struct Voice {
    const char* prefix;
    NoteBox::Kind kind;
    const char* title;
};

Voice voice_of(XVT_MESSAGE_KIND kind) {
    switch (kind) {
        case MSG_ERROR: return {"Error: ", NoteBox::Kind::Warning, "Error"};
        case MSG_NOTE: return {nullptr, NoteBox::Kind::Information, "Note"};
        case MSG_FATAL: return {"System Error: ", NoteBox::Kind::Critical, "System Error"};
        default: return {"", NoteBox::Kind::Plain, nullptr};
    }
}

bool caught(const std::string& line) {
    const auto& catcher = backend().testing.catcher;
    return catcher && catcher(line);
}

void give(XVT_MESSAGE_KIND kind, const char* fmt, va_list args) {
    const std::string text = format(fmt, args);
    const Voice voice = voice_of(kind);
    record_message(kind, text);
    if (voice.prefix && !caught(voice.prefix + text)) std::fprintf(stderr, "%s%s\n", voice.prefix, text.c_str());
    if (kind == MSG_FATAL) std::fflush(stderr);
    if (voice.title) show_box(voice.kind, voice.title, text);
}

}  // namespace

void XVT_ERROR(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    give(MSG_ERROR, fmt, args);
    va_end(args);
}

void XVT_NOTE(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    give(MSG_NOTE, fmt, args);
    va_end(args);
}

void XVT_FATAL(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    give(MSG_FATAL, fmt, args);
    va_end(args);
    std::fflush(stdout);
    // Nothing of the program's state is trusted any more: end without
    // running destructors over it.
    std::_Exit(1);
}

void XVT_DBG(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    give(MSG_DBG, fmt, args);
    va_end(args);
}

void SET_XVTERRNO(int16_t err) { backend().program.errnum = err; }

int16_t GET_XVTERRNO() { return backend().program.errnum; }

namespace {

// Bytes in the UTF-8 sequence that starts at `p`, or 0 when none starts there.
size_t utf8_length(const unsigned char* p) {
    size_t len = *p >= 0xf0 && *p <= 0xf4 ? 4 : *p >= 0xe0 ? 3 : *p >= 0xc2 ? 2 : 0;
    if (*p > 0xf4) return 0;
    for (size_t i = 1; i < len; ++i)
        if ((p[i] & 0xc0) != 0x80) return 0;
    return len;
}

}  // namespace

char* XVT_PRINTABLE(const char* text, char* buf, size_t size) {
    if (!buf || size == 0) return buf;
    size_t n = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p;) {
        char piece[9];
        size_t len = *p < 0x80 ? 1 : utf8_length(p), taken = len;
        // C1 controls come as U+0080..U+009F, or as stray bytes.
        bool control = *p < 0x20 || *p == 0x7f || len == 0 || (*p == 0xc2 && p[1] <= 0x9f);
        if (control) {
            taken = len == 0 ? 1 : len;
            len = 0;
            for (size_t i = 0; i < taken; ++i)
                len += static_cast<size_t>(std::snprintf(piece + len, sizeof piece - len, "\\x%02X", p[i]));
        } else {
            std::memcpy(piece, p, len);
        }
        if (n + len >= size) break;  // whole pieces only: no half escape
        std::memcpy(buf + n, piece, len);
        n += len;
        p += taken;
    }
    buf[n] = '\0';
    return buf;
}
