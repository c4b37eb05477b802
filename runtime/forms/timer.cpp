/*
 * Runs the timer control on a QTimer that is active only while the control is enabled and its
 * interval is above 0.
 */
#include "runtime/forms/controlKinds.h"

#include <algorithm>

namespace forms {

// ---- Timer ----------------------------------------------------------------------------------

void TimerPrivate::apply() {
    if (enabled && interval > 0) {
        timer->setInterval(interval);
        if (!timer->isActive())
            timer->start();
    } else {
        timer->stop();
    }
}

void TimerPrivate::tick() {
    raiseEvent(*this, static_cast<Timer*>(self)->onTimer);
}

Timer::Timer(Container& parent, std::string name)
    : Control(made(std::make_unique<TimerPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<TimerPrivate>(this);
    d.timer = std::make_unique<QTimer>();
    // The reference to d stays valid because d owns the QTimer, and the connection ends with it.
    QObject::connect(d.timer.get(), &QTimer::timeout, [&d] { d.tick(); });
}

int Timer::interval() const {
    return privOf<TimerPrivate>(this).interval;
}

void Timer::setInterval(int ms) {
    auto& d = privOf<TimerPrivate>(this);
    // A negative interval becomes 0, which stops the QTimer in apply but leaves enabled alone, so
    // a later positive interval starts it again.
    d.interval = std::max(0, ms);
    if (d.timer->isActive() && d.interval > 0)
        d.timer->start(d.interval); // a new interval starts over, as on the platform
    d.apply();
}

bool Timer::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Timer")
        return assign(onTimer, handler);
    return false;
}

} // namespace forms
