/*
 * Turns SIGTERM, SIGINT and SIGHUP into bytes on a non-blocking socket pair that an event loop can
 * wait on. The constructor opens the pair and installs the handler, the handler writes to one end,
 * and take() drains the other and arms the signals again. The pair is shared by the whole process,
 * so a second object is refused while one exists.
 */
#include "platform/system/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/system/Error.h"

namespace sys {

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int signalCount = sizeof endingSignals / sizeof endingSignals[0];

// The handler only writes a byte into this pair; the event loop reads it and does the rest.
int signalPipe[2] = {-1, -1};
struct sigaction previousActions[signalCount];

void noteSignal(int /*signal*/) {
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Each signal is taken once, and listened for again only by take().
void listen(struct sigaction* previous = nullptr) {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts the default action back when the handler is entered, so a second SIGINT
    // before take() ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < signalCount; ++i)
        sigaction(endingSignals[i], &action, previous != nullptr ? &previous[i] : nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    if (signalPipe[0] != -1) throw std::logic_error("the ending signals are watched already");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        throw Exception(std::string("Cannot watch for the signals that end the program: ") +
                        std::strerror(errno));
    }
    listen(previousActions);
}

TerminationSignals::~TerminationSignals() {
    // The earlier actions return before the ends are closed, or a signal in between would write to
    // a closed descriptor.
    for (int i = 0; i < signalCount; ++i) sigaction(endingSignals[i], &previousActions[i], nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

std::intptr_t TerminationSignals::descriptor() const { return signalPipe[0]; }

void TerminationSignals::take() {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    listen();
}

}  // namespace sys
