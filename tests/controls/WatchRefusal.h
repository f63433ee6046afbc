#pragma once

#include <ostream>
#include <vector>

// A reason why the system sets no folder watch, made to hold on demand by this executable's own
// version of the system call that sets one.
struct WatchRefusal {
    const char* name;
    void (*refuse)(bool refused);

    friend void PrintTo(const WatchRefusal& refusal, std::ostream* out) { *out << refusal.name; }
};

// The reasons this system has.
const std::vector<WatchRefusal>& watchRefusals();
