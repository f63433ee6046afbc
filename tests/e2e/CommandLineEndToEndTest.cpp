// The command line: --help and --version answer on standard output and end at once, even with
// no display to open a window on; anything else is ignored and the window opens.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/e2e/QuillfenSession.h"

using namespace e2e;

namespace {

struct AnswerCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string answerStart;
};

// ctest names the case by this, not by its bytes.
void PrintTo(const AnswerCase& answer, std::ostream* out) { *out << answer.name; }

class CommandLineAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(CommandLineAnswer, PrintsToStandardOutputAndExitsWithoutAWindow) {
    std::vector<std::string> argv{QUILLFEN_BINARY};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // No DISPLAY: a program that tried to open a window would fail here.
    const CommandResult result = runCommand(argv, {{"PATH", getenv("PATH")}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.rfind(GetParam().answerStart, 0), 0u) << result.output;
    EXPECT_EQ(result.output.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineAnswer,
    testing::Values(AnswerCase{"Help", {"--help"}, "Usage: quillfen [--help | --version] [FILE]\n"},
                    AnswerCase{"Version", {"--version"}, "quillfen " QUILLFEN_VERSION "\n"},
                    AnswerCase{"VersionAfterAnIgnoredArgument",
                               {"replay.w3g", "--version"},
                               "quillfen " QUILLFEN_VERSION "\n"}),
    [](const testing::TestParamInfo<AnswerCase>& answer) { return answer.param.name; });

class CommandLineEndToEnd : public QuillfenSession {};

TEST_F(CommandLineEndToEnd, AnyOtherArgumentIsIgnoredAndTheWindowOpens) {
    const std::string window = startAndWaitForMainWindow(replays(), {"--frobnicate", "x.w3g"});
    EXPECT_TRUE(program().running());
    desktop().close(window);
    EXPECT_EQ(program().waitForExit(patience), 0);
}

}  // namespace
