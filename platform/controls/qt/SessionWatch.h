#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

#include "platform/system/TerminationSignals.h"

// Tells when the program is asked to end from outside: the desktop session ends (the session
// manager's "die", which reaches Qt as the Quit event) or SIGTERM, SIGINT or SIGHUP arrives.
// The Quit event is taken, so Qt closes no window for it. The session manager's question
// before a logout (commitDataRequest) is not an ending: the logout may still be cancelled,
// and some managers ask it only to save the session.
class SessionWatch : public QObject {
public:
    explicit SessionWatch(std::function<void()> ending);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> ending_;
    sys::TerminationSignals signals_;
    QSocketNotifier signalNotifier_;
};
