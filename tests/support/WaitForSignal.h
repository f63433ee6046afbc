#pragma once

#include <chrono>
#include <cstdint>

namespace testing_support {

// Whether the system signals `handle` (a descriptor on POSIX, a HANDLE on Windows) within
// `timeout`, as an event loop waiting on it would see.
bool waitForSignal(std::intptr_t handle, std::chrono::milliseconds timeout);

}  // namespace testing_support
