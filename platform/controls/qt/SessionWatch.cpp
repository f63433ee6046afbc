/*
 * Funnels two sources, a readable signal descriptor and the application's Quit event, into the one
 * ending_ callback.
 */
#include "platform/controls/qt/SessionWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

SessionWatch::SessionWatch(std::function<void()> ending)
    : ending_(std::move(ending)), signalNotifier_(signals_.descriptor(), QSocketNotifier::Read) {
    connect(&signalNotifier_, &QSocketNotifier::activated, this, [this] {
        signals_.take();
        ending_();
    });
    // The filter hangs on the application object, so that object must exist before a SessionWatch
    // is built.
    QCoreApplication::instance()->installEventFilter(this);
}

bool SessionWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        ending_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
