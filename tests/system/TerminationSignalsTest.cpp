// The signals that ask the program to end, turned into a descriptor an event loop waits on.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <stdexcept>

#include "platform/system/TerminationSignals.h"
#include "tests/support/TestNames.h"

namespace {

// A timeout of 0 makes poll report the state of this moment without waiting, and nothing is read,
// so asking twice gives the same answer.
bool readable(const sys::TerminationSignals& signals) {
    pollfd watched{static_cast<int>(signals.descriptor()), POLLIN, 0};
    return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLIN) != 0;
}

class EndingSignal : public testing::TestWithParam<int> {};

// The second raise shows that take clears only the signal already heard and leaves the object
// listening.
TEST_P(EndingSignal, MakesTheDescriptorReadableUntilTakenAndIsHeardAgainAfterwards) {
    sys::TerminationSignals signals;
    EXPECT_FALSE(readable(signals));

    std::raise(GetParam());
    EXPECT_TRUE(readable(signals));
    signals.take();
    EXPECT_FALSE(readable(signals));

    std::raise(GetParam());
    EXPECT_TRUE(readable(signals));
    signals.take();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& testCase) {
                             // sigabbrev_np leaves out the prefix: for SIGTERM it gives "TERM".
                             return std::string("SIG") + ::sigabbrev_np(testCase.param);
                         });

// A handler may write this type at any point of the program.
volatile std::sig_atomic_t heardBefore = 0;

TEST(TerminationSignals, GivesTheSignalsBackToTheirFormerHandlerWhenItGoes) {
    struct sigaction former {};
    former.sa_handler = [](int) { heardBefore = 1; };
    sigemptyset(&former.sa_mask);
    struct sigaction original {};
    // Keeps the handling the process had, to be put back at the end.
    sigaction(SIGTERM, &former, &original);

    { sys::TerminationSignals signals; }
    // With the default handling in place instead, this would end the test program.
    std::raise(SIGTERM);

    EXPECT_EQ(heardBefore, 1);
    sigaction(SIGTERM, &original, nullptr);
}

TEST(TerminationSignals, OnlyOneHoldsTheSignals) {
    sys::TerminationSignals signals;
    EXPECT_THROW(sys::TerminationSignals second, std::logic_error);
}

}  // namespace
