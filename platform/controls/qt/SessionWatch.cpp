#include "platform/controls/qt/SessionWatch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace {

// The handler only writes a byte here; the event loop reads it and does the rest.
int signalPipe[2] = {-1, -1};

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void noteSignal(int /*signal*/) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Each signal is taken once and then armed again by the event loop, so a second one that
// comes while the loop is stuck ends the program the default way.
void armSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART | SA_RESETHAND;
    for (const int signal : endingSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

SessionWatch::SessionWatch(std::function<void()> ending) : ending_(std::move(ending)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        throw std::runtime_error("cannot make the pipe for the ending signals");
    signals_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(signals_, &QSocketNotifier::activated, this, [this] { takeSignals(); });
    armSignals(noteSignal);

    QCoreApplication::instance()->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { ending_(); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager& /*manager*/) { ending_(); });
    }
}

SessionWatch::~SessionWatch() {
    armSignals(SIG_DFL);
    delete signals_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

bool SessionWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        ending_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionWatch::takeSignals() {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    armSignals(noteSignal);
    ending_();
}
