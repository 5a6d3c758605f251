// News that nobody has focused, told to a screen reader. Qt 6.8 can
// announce a text outright, and Orca 48 speaks it. Qt 6.4 cannot: it sends
// a name or description change with the object as the event's data, not
// the new text, and Orca 43 gives up on it ("bad content sent to speak()").
// What Orca 43 does speak is a notification that becomes showing. So there
// each window that has news keeps a notification of its own, a transparent
// 1 x 1 child that takes no focus and no clicks, and shows it with the
// text. Changes that come faster than a quarter of a second apart are told
// as the last one alone: the listener wants the slide it is on, not the
// ones passed. (Orca reads the text when it gets round to the event, so
// three quick showings were heard as the last slide three times over.)
// Guarded by AccessibilityTest.EachStepIsHeardOnceAndABurstOnlyByItsLast,
// tests/atspi.sh (what the bus carries after Next) and tests/orca.sh.
#include <QApplication>
#include <QTimer>

#include "accessible.h"
#include "qt_gaps.h"

namespace {

constexpr int kQuietMs = 250;

#if XVT_QT_GAP_NO_ANNOUNCEMENT
constexpr const char* kAnnouncerName = "xvt_announcer";
constexpr const char* kAnnouncementProperty = "xvt_announcement";

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->property(kAnnouncementProperty).toString() : QString();
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    return w && w->property(kAnnouncementProperty).isValid() ? new AnnouncerAccessible(w) : nullptr;
}

QWidget* announcer_of(QWidget* client) {
    if (auto* w = client->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly)) return w;
    if (bool& installed = backend().process.announcer_factory; !installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
    auto* w = new QWidget(client);
    w->setObjectName(QLatin1String(kAnnouncerName));
    w->setProperty(kAnnouncementProperty, QString());
    w->setGeometry(0, 0, 1, 1);
    w->setFocusPolicy(Qt::NoFocus);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn over by nothing of its own, and below the document frames,
    // which take the last child for the one in front.
    w->lower();
    w->hide();
    return w;
}

void hide_announcers() {
    for (auto& [win, rec] : backend().windows.table)
        if (rec->client)
            if (auto* w = rec->client->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly))
                w->hide();
}

void tell(QWidget* client, const QString& text) {
    QWidget* w = announcer_of(client);
    // Showing again is what a reader hears: from hidden, every time.
    w->hide();
    w->setProperty(kAnnouncementProperty, text);
    w->show();
}

// Gone again once the reader has been told, so that nobody comes upon old
// news on the screen.
void after_telling() { QMetaObject::invokeMethod(qApp, hide_announcers, Qt::QueuedConnection); }
#else
void tell(QWidget* client, const QString& text) {
    if (!QAccessible::isActive()) return;
    QAccessibleAnnouncementEvent event(client, text);
    QAccessible::updateAccessibility(&event);
}

void after_telling() {}
#endif

void announce_now() {
    std::map<WINDOW, std::string> due;
    due.swap(backend().accessibility.announcements);
    for (const auto& [win, text] : due) {
        WinRec* rec = find_window_quiet(win);
        if (!rec || !rec->client || rec->closing) continue;
        record_accessibility_event("announce " + text);
        tell(rec->client, latin1(text.c_str()));
    }
    after_telling();
}

}  // namespace

void WIN_ANNOUNCE(WINDOW win, const char* text) {
    WinRec* rec = find_window(win);
    if (!rec || !rec->client || !text) return;
    // With nobody listening there is nothing to tell and no timer to wake
    // for. Not asked before the first frame: asking connects to the bus.
    const Backend& b = backend();
    if (!b.process.test_mode && b.windows.first_frame_up && !QAccessible::isActive()) return;
    backend().accessibility.announcements[win] = text;
    std::unique_ptr<QTimer>& quiet = backend().accessibility.quiet;
    if (!quiet) {
        quiet = std::make_unique<QTimer>();
        quiet->setSingleShot(true);
        QObject::connect(quiet.get(), &QTimer::timeout, qApp, announce_now);
    }
    // Tests wait on no clock: theirs is told once the events are processed.
    quiet->start(backend().process.test_mode ? 0 : kQuietMs);
}
