#pragma once

#include <cstdint>

namespace sys {

// The requests from outside to end the program: SIGTERM, SIGINT and SIGHUP. While this lives
// they no longer end the process at once; each makes descriptor() readable instead, so that
// the event loop ends the program in its own time. A second request that comes before take()
// ends the process the default way, so that a program stuck in a handler can still be
// stopped. One at a time: it holds those signals while it lives. POSIX only: on Windows the
// end of the session reaches the toolkit's windows as WM_ENDSESSION.
class TerminationSignals {
public:
    // Throws Exception when the signals can't be taken.
    TerminationSignals();
    // Gives the signals back to whoever held them before.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // What an event loop waits on: readable once a request has come, until take().
    std::intptr_t descriptor() const;
    // Empties the descriptor and listens again.
    void take();
};

}  // namespace sys
