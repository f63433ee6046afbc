#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Tells when the program is asked to end from outside: the desktop session ends (Qt's
// commitDataRequest, aboutToQuit, or the Quit event the session manager sends) or SIGTERM,
// SIGINT or SIGHUP arrives. The Quit event is taken, so Qt closes no window for it. One
// watch at a time: it owns those signals while it lives.
class SessionWatch : public QObject {
public:
    explicit SessionWatch(std::function<void()> ending);
    ~SessionWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeSignals();

    std::function<void()> ending_;
    QSocketNotifier* signals_;
};
