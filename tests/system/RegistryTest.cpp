/*
 * Checks how a string value is read from a Wine user hive, which the tests write as text on a fake
 * host. A test lays out the host's files, calls install() and then reads InstallPath through a new
 * TRegIniFile. The files have to be in place before install(), since later reads rely on what was
 * found then. The cases cover value types, missing keys, sections, and hosts without a hive or a
 * prefix.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/Error.h"
#include "platform/system/Registry.h"
#include "tests/support/FakeHost.h"

using testing_support::FakeHost;
using testing_support::wineUserHive;
using testing_support::writeFile;

namespace {

// Lower-case "software" here against "Software" in gameKeyLine: the reads succeed only if key
// names are compared without regard to case.
constexpr const char* gameKeyPath = "software\\Blizzard Entertainment\\Warcraft III";
// Hive text doubles each backslash, so the C++ literal needs four for one separator.
constexpr const char* gameKeyLine =
    "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n";

// What a read gives: its text, or the message of the error it raised.
struct Outcome {
    // Empty when the read raised an error, which keeps that apart from a value whose text is
    // empty.
    std::optional<std::string> text;
    std::string error;
};

class RegIniFileTest : public ::testing::Test {
protected:
    void installHive(const std::string& keys) {
        writeFile(host_.userHive(), wineUserHive(keys));
        host_.install();
    }

    // The fallback "default" differs from the texts stored by the tests, so a missing value can be
    // told from an empty one.
    Outcome readInstallPath(const std::string& section = "") {
        try {
            return {TRegIniFile(gameKeyPath).ReadString(section, "InstallPath", "default"), {}};
        } catch (const ERegistryException& error) {
            return {std::nullopt, error.what()};
        }
    }

    FakeHost host_;
};

struct ReadCase {
    const char* description;
    std::string valueLine;
    Outcome expected;
};

TEST_F(RegIniFileTest, ReadsStringValuesAndRefusesOtherTypes) {
    const std::string invalid = "Invalid data type for 'InstallPath'";
    // In the raw strings two backslashes stand for one in the value. An empty REG_BINARY or
    // REG_DWORD reads as empty text, while an empty REG_MULTI_SZ is still refused.
    const ReadCase cases[] = {
        {"REG_SZ", R"("InstallPath"="C:\\Games\\Warcraft III")", {"C:\\Games\\Warcraft III", {}}},
        {"REG_EXPAND_SZ as stored",
         R"("InstallPath"=str(2):"%ProgramFiles%\\WC3")",
         {"%ProgramFiles%\\WC3", {}}},
        {"name in other case", R"("INSTALLPATH"="C:\\Games")", {"C:\\Games", {}}},
        {"empty text", R"("InstallPath"="")", {"", {}}},
        {"text ends at a NUL", R"("InstallPath"="C:\\Games\0junk")", {"C:\\Games", {}}},
        {"REG_DWORD", R"("InstallPath"=dword:0000000a)", {std::nullopt, invalid}},
        {"REG_BINARY", R"("InstallPath"=hex:43,3a)", {std::nullopt, invalid}},
        {"REG_MULTI_SZ", R"("InstallPath"=str(7):"C:\\Games\0")", {std::nullopt, invalid}},
        {"empty REG_MULTI_SZ", R"("InstallPath"=str(7):"")", {std::nullopt, invalid}},
        {"empty REG_MULTI_SZ in hex", R"("InstallPath"=hex(7):00,00)", {std::nullopt, invalid}},
        {"empty REG_BINARY", R"("InstallPath"=hex:)", {"", {}}},
        {"empty REG_DWORD", R"("InstallPath"=hex(4):)", {"", {}}},
        {"empty REG_SZ", R"("InstallPath"=hex(1):)", {"", {}}},
        {"another value only", R"("Other"="C:\\Games")", {"default", {}}},
    };
    for (const auto& read : cases) {
        SCOPED_TRACE(read.description);
        installHive(gameKeyLine + read.valueLine + "\n");
        const Outcome outcome = readInstallPath();
        EXPECT_EQ(outcome.text, read.expected.text);
        EXPECT_EQ(outcome.error, read.expected.error);
    }
}

TEST_F(RegIniFileTest, MissingKeyReadsTheRootOfTheHive) {
    installHive("[Software\\\\Wine] 0\n\"InstallPath\"=\"C:\\\\Wine\"\n");
    EXPECT_EQ(readInstallPath().text, "default");

    // `[]` is the root key of the hive; with the game's key absent, the read lands there.
    installHive("[] 0\n\"InstallPath\"=\"C:\\\\AtRoot\"\n");
    EXPECT_EQ(readInstallPath().text, "C:\\AtRoot");
}

TEST_F(RegIniFileTest, ExistingKeyWithoutTheValueGivesTheDefault) {
    // The game's key exists but holds no values, so the value at the root must stay unused:
    // falling back to the root depends on the key, not on the value.
    installHive("[] 0\n\"InstallPath\"=\"C:\\\\AtRoot\"\n\n" + std::string(gameKeyLine));
    EXPECT_EQ(readInstallPath().text, "default");
}

TEST_F(RegIniFileTest, SectionsAreSubkeysOfTheKeyOrOfTheRoot) {
    installHive(std::string(gameKeyLine) + "\"InstallPath\"=\"key\"\n\n" +
                "[Software\\\\Blizzard Entertainment\\\\Warcraft III\\\\Sub] 0\n"
                "\"InstallPath\"=\"sub\"\n\n[Sub] 0\n\"InstallPath\"=\"root sub\"\n");
    EXPECT_EQ(readInstallPath("Sub").text, "sub");
    // A leading backslash makes the section start at the root instead of the game's key.
    EXPECT_EQ(readInstallPath("\\Sub").text, "root sub");
    EXPECT_EQ(readInstallPath("Missing").text, "default");
}

// The prefix search read the game's key when the host was installed: the reader takes what it
// read rather than read the hive again.
TEST_F(RegIniFileTest, TakesTheGameKeyThePrefixSearchRead) {
    installHive(gameKeyLine + std::string("\"InstallPath\"=\"searched\"\n"));
    writeFile(host_.userHive(),
              wineUserHive(gameKeyLine + std::string("\"InstallPath\"=\"new\"\n")));
    EXPECT_EQ(readInstallPath().text, "searched");
}

TEST_F(RegIniFileTest, MissingHiveGivesTheDefault) {
    host_.install();
    EXPECT_EQ(readInstallPath().text, "default");
}

TEST_F(RegIniFileTest, NoPrefixGivesTheDefault) {
    writeFile(host_.userHive(), wineUserHive(gameKeyLine + std::string("\"InstallPath\"=\"x\"\n")));
    // The hive still holds a value, but without dosdevices the read no longer reaches it.
    std::filesystem::remove_all(host_.prefix() / "dosdevices");
    host_.install();
    EXPECT_EQ(readInstallPath().text, "default");
}

}  // namespace
