#pragma once

#include <optional>
#include <ostream>
#include <span>

// `quillfen --info [--json] FILE...`: each replay's details, one file after another in the order
// given, as text or as one JSON object a line. The exit code is 0 when every file was read, 1
// when one was not, 2 without a file.

// When `commandLine` (main's argv) asks for --info, prints the answer to `out` and returns the
// exit code; otherwise nothing.
std::optional<int> answerReplayInfo(std::span<char* const> commandLine, std::ostream& out);
