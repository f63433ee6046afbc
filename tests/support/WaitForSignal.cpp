/*
 * Waits on one handle with the system's own call, and reports a timeout and a failed wait alike as
 * false.
 */
#include "tests/support/WaitForSignal.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

namespace testing_support {

bool waitForSignal(std::intptr_t handle, std::chrono::milliseconds timeout) {
#ifdef _WIN32
    return ::WaitForSingleObject(reinterpret_cast<HANDLE>(handle),
                                 static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
#else
    pollfd waiting{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(timeout.count())) == 1;
#endif
}

}  // namespace testing_support
