// Timers: Qt's ticks turned into E_TIMER for the timer's window, and fired
// by the tests without waiting.
#include <QTimerEvent>

#include "backend.h"

namespace {

bool fire_timer(int32_t id) {
    Backend& b = backend();
    auto it = b.timers.find(id);
    // A killed or never issued id delivers nothing, and the caller learns that from false; true
    // means only that the timer existed.
    if (it == b.timers.end()) return false;
    EVENT ev{};
    ev.type = E_TIMER;
    ev.v.timer.id = id;
    deliver(it->second.win, ev);
    return true;
}

}  // namespace

// Turns Qt timer ticks into E_TIMER for the timer's window.
class TimerHost : public QObject {
protected:
    void timerEvent(QTimerEvent* e) override {
        for (const auto& [id, timer] : backend().timers) {
            if (timer.qt_id != e->timerId()) continue;
            fire_timer(id);
            // Leave at once: the window's handler may have set or killed timers during delivery,
            // so stepping the loop further could use an erased entry.
            return;
        }
    }
};

int32_t SET_TIMER(WINDOW win, int32_t interval_ms) {
    Backend& b = backend();
    WinRec* rec = find_window(win);
    if (!rec || interval_ms <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    if (!b.process.timer_host) b.process.timer_host = new TimerHost;
    int qt_id = b.process.timer_host->startTimer(interval_ms, Qt::PreciseTimer);
    if (qt_id == 0) {
        SET_XVTERRNO(XVT_ERR_INVALID_OP);
        return 0;
    }
    // Callers get this id, not Qt's; timerEvent maps Qt's back by searching the records.
    int32_t id = b.next.timer++;
    b.timers[id] = TimerRec{win, interval_ms, qt_id};
    return id;
}

void KILL_TIMER(int32_t id) {
    Backend& b = backend();
    auto it = b.timers.find(id);
    if (it == b.timers.end()) return;
    // The host exists here, since SET_TIMER creates it before it records a timer.
    b.process.timer_host->killTimer(it->second.qt_id);
    b.timers.erase(it);
}

void kill_window_timers(WINDOW win) {
    // Ids are gathered first because KILL_TIMER erases from the map this loop walks.
    std::vector<int32_t> ids;
    for (const auto& [id, timer] : backend().timers)
        if (timer.win == win) ids.push_back(id);
    for (int32_t id : ids) KILL_TIMER(id);
}

bool xvt_test_fire_timer(int32_t id) { return fire_timer(id); }
