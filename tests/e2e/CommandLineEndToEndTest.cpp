// The command line: --help and --version answer on standard output and end at once, even with
// no display to open a window on; anything else is ignored and the window opens.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/e2e/QuillfenSession.h"

using namespace e2e;

namespace {

// Runs the built program as a separate process and checks what its caller can see: exit status,
// printed text and, in one test, a window. Table-driven cases cover the options that answer at
// once, and a desktop session covers an argument the program does not know. The --info tests
// compare the complete output, so the order of files, the place of errors and each line break
// count. The console runs are handed PATH as their only environment variable.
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
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with". The rest is left open, and the help may grow without breaking the test.
    EXPECT_EQ(result.output.rfind(GetParam().answerStart, 0), 0u) << result.output;
    EXPECT_EQ(result.output.back(), '\n');
}

// The version is joined in from the build's macro, so the cases follow it. The last case shows
// that an option is honoured even after a file name. The names become part of the test names,
// where gtest accepts only letters, digits and underscores.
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
    // Neither an unknown option nor the name of a replay may keep the main window from opening.
    const std::string window = startAndWaitForMainWindow(replays(), {"--frobnicate", "x.w3g"});
    EXPECT_TRUE(program().running());
    desktop().close(window);
    // Closing the main window has to end the process itself, and with success.
    EXPECT_EQ(program().waitForExit(patience), 0);
}

}  // namespace

// --info: each replay's details, in the order given, with no window and no display; the exit
// status says whether every file was read.
namespace info {

const std::string replays = QUILLFEN_REPLAYS;

CommandResult runInfo(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{QUILLFEN_BINARY, "--info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runCommand(argv, {{"PATH", getenv("PATH")}});
}

TEST(CommandLineInfo, JsonGivesOneObjectALinePerFileInTheOrderGivenAndFailsWhenOneIsUnreadable) {
    // The two unreadable files stand between good ones, which shows that an error neither stops
    // the run nor moves the results after it.
    const CommandResult result = runInfo({"--json", replays + "/200_2.0.2-Melee.w3g",
                                          replays + "/README.md", replays + "/missing.w3g",
                                          replays + "/129_standard_129_obs.w3g"});
    // One bad file is enough for status 1, even though the others are still printed in full.
    EXPECT_EQ(result.exitCode, 1);
    // The paths are pasted in unescaped, so the replay folder's own path must not contain anything
    // JSON would escape. The last piece needs the delimiter j because an observer's name ends in a
    // bracket followed by a quote, which would close a plain raw string.
    EXPECT_EQ(result.output,
              R"({"file":")" + replays + R"(/200_2.0.2-Melee.w3g","version":"2.00","build":6115,)"
              R"("duration_ms":45500,"map":"Maps/(4)legends.w3m","game":"WhatIsLove",)"
              R"("players":["BogdanW4","BogdanW3#1673"],"observers":[],"computers":0})" "\n"
              R"({"file":")" + replays + R"(/README.md","error":"это не реплей Warcraft III"})" "\n"
              R"({"file":")" + replays + R"(/missing.w3g","error":"файл не открывается"})" "\n"
              R"({"file":")" + replays + R"(/129_standard_129_obs.w3g","version":"1.29",)"
              R"("build":6060,"duration_ms":797920,)"
              R"("map":"Maps\\w3arena\\w3arena__twistedmeadows__v3.w3x","game":"cash",)"
              R"("players":["S.o.K.o.L","Stormhoof"],)"
              R"j("observers":["PhxSimon","GreenField","WoLv","()(0)()(o)"],"computers":0})j" "\n");
}

TEST(CommandLineInfo, TextGivesEachFilesDetailsInRussianAndSucceedsWhenAllAreRead) {
    const CommandResult result =
        runInfo({replays + "/132_reforged1.w3g", replays + "/200_2.0.2-LAN-bots.w3g"});
    EXPECT_EQ(result.exitCode, 0);
    // Observers appear only as a number after the players, and the line for computers only where
    // there are some: the first replay has none, the second two. Durations are minutes and
    // seconds, as in 4:36.
    EXPECT_EQ(result.output, replays + "/132_reforged1.w3g\n"
                                       "  Версия: The Frozen Throne 1.32, сборка 6091\n"
                                       "  Длительность: 4:36\n"
                                       "  Карта: (2)TerenasStand_LV\n"
                                       "  Игроки: soveliss#1418, anXieTy#2932 +1 наблюдателей\n" +
                                 replays + "/200_2.0.2-LAN-bots.w3g\n"
                                           "  Версия: The Frozen Throne 2.00, сборка 6115\n"
                                           "  Длительность: 0:14\n"
                                           "  Карта: (6)stromguarde\n"
                                           "  Игроки: BogdanW3#1673\n"
                                           "  Компьютеров: 2\n");
}

TEST(CommandLineInfo, WithoutAFileItShowsHowToCallIt) {
    const CommandResult result = runInfo({"--json"});
    // 2 marks a wrong call, apart from the 1 for unreadable files. --json does not count as a
    // file.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "Usage: quillfen --info [--json] FILE...\n");
}

}  // namespace info
