/*
 * Runs the Windows executable under Wine in one prefix that outlives the tests. The constructor
 * brings the prefix up, then clears what an earlier test left and lays down a fixed set of
 * replays, so a test can start the program straight away. Setup commands run without a display;
 * the program itself gets the prefix's environment plus the display of this test's desktop.
 * Settings are read back from the prefix's disk and turned into UTF-8 for comparison.
 */
#include "tests/e2e/WineSession.h"

#include <stdexcept>

#include "tests/e2e/WineEnvironment.h"
#include "tests/support/FakeHost.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

const fs::path prefix = QUILLFEN_WINE_PREFIX;

std::map<std::string, std::string> prefixEnvironment() { return winePrefixEnvironment(prefix); }

// Picks the sequence length by the code's size, then puts six bits in each continuation byte:
// U+0420 gives 0x420 >> 6 = 0x10 and a remainder of 0x20, so the bytes D0 A0.
void appendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf16LittleEndianToUtf8(std::string_view bytes) {
    std::string text;
    // Stepping by two with this bound leaves out an odd last byte.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        char32_t unit =
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
        if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < bytes.size()) {
            const char32_t low = static_cast<unsigned char>(bytes[at + 2]) |
                                 static_cast<unsigned char>(bytes[at + 3]) << 8;
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of two then skips the low half.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        appendUtf8(text, unit);
    }
    return text;
}

void run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    const CommandResult result = runCommand(argv, env);
    if (result.exitCode != 0) throw std::runtime_error(argv.front() + " failed in the prefix");
}

// Made once, without a display: wineboot brings the prefix up, and the game's key goes in
// through the registry as a player's installer would have put it.
void ensurePrefix() {
    // system.reg marks a prefix that is already up, so the slow wineboot is skipped on later runs;
    // the key below is written again each time, /f overwriting it without a question.
    if (!fs::exists(prefix / "system.reg")) run({"wineboot", "-i"}, prefixEnvironment());
    run({"wine", "reg", "add", R"(HKCU\Software\Blizzard Entertainment\Warcraft III)", "/v",
         "InstallPath", "/t", "REG_SZ", "/d", R"(C:\Games\Warcraft III)", "/f"},
        prefixEnvironment());
    // Waits for the server started without a display to end, so that the program starts under a
    // new one.
    run({"wineserver", "-w"}, prefixEnvironment());
}

}  // namespace

WineSession::WineSession() {
    if (!fs::exists(QUILLFEN_WINDOWS_EXE))
        throw std::runtime_error(QUILLFEN_WINDOWS_EXE
                                 " is missing: build the windows preset first");
    ensurePrefix();
    // The prefix is shared, so copies and saved settings from one test would otherwise change the
    // next.
    fs::remove_all(replays());
    fs::remove_all(driveC() / "Games");
    fs::remove_all(settingsFile());
    testing_support::writeFile(replays() / "alpha.w3g", "alpha replay");
    testing_support::writeFile(replays() / "beta.w3g", "beta replay");
    testing_support::writeFile(replays() / "notes.txt", "not a replay");
    fs::create_directories(gameReplays());
}

// The server goes with this test's desktop; the next test starts one on its own.
WineSession::~WineSession() { runCommand({"wineserver", "-k"}, prefixEnvironment()); }

std::string WineSession::settingsText() const {
    const std::string bytes = testing_support::readFile(settingsFile());
    // Text without the UTF-16 little-endian byte order mark is returned as it stands; otherwise
    // the two mark bytes are dropped before conversion.
    if (!bytes.starts_with("\xFF\xFE")) return bytes;
    return utf16LittleEndianToUtf8(std::string_view(bytes).substr(2));
}

fs::path WineSession::driveC() { return prefix / "drive_c"; }

std::map<std::string, std::string> WineSession::wineEnvironment() {
    auto env = prefixEnvironment();
    env["DISPLAY"] = desktop().display();
    return env;
}

std::string WineSession::startAndWaitForMainWindow() {
    return startAndWaitForMainWindow(replays());
}

// Wine gives the program the working folder on the drive that holds it.
std::string WineSession::startAndWaitForMainWindow(const fs::path& workingFolder,
                                                   const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"wine", QUILLFEN_WINDOWS_EXE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return startProgram(argv, wineEnvironment(), workingFolder);
}

}  // namespace e2e
