/*
 * Feeds registry text in Wine's file format to RegistryHive and compares the typed values and keys
 * that come out with expected ones. The text goes in by three ways: parse takes a string, load a
 * whole file, and loadKey a file for the sake of one key. Parse is the reference for the other
 * two, so several tests write one text to a temporary folder and require the same answer from both
 * sides. Damage has to show as an absent value or key, which is why lookups return optionals and
 * the tables of bad input expect nothing back. Tables name the current row through SCOPED_TRACE
 * before checking it.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/system/RegistryHive.h"
#include "tests/support/FakeHost.h"

using sys::RegistryHive;
using sys::RegistryType;
using testing_support::wineUserHive;
using namespace std::string_literals;

namespace {

// The path as callers pass it, with one backslash between parts once the C++ escapes are resolved.
// In the file's text each of these stands doubled, so the constant cannot be pasted into a hive as
// a key line.
constexpr const char* gameKey = "Software\\Blizzard Entertainment\\Warcraft III";

// Every form of value Wine writes, as it writes them.
const std::string everyValueType =
    wineUserHive(R"([Software\\Blizzard Entertainment\\Warcraft III] 1700000000
#time=1da0c1e2f3a4b5c
@="default text"
"InstallPath"="C:\\Games\\Warcraft III"
"Expand"=str(2):"%ProgramFiles%\\Warcraft III"
"Multi"=str(7):"one\0two\0"
"Plain"=str:"plain"
"Count"=dword:0000000a
"Blob"=hex:de,ad,be,ef
"Empty"=hex:
"EmptyString"=hex(1):
"Qword"=hex(b):01,02,03,04,05,06,07,08
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\
  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\
  30
"Utf16"=hex(2):25,00,41,00,25,00,00,00
"Quoted"="say \"hi\" \\ bye"
"Controls"="a\tb\nc\rd\ae\x1b"
"Octal"="\0017"
"Nul"="a\0b"
"\x418\x43c\x44f"="\x417\x43d\x430\x447\x435\x43d\x438\x435"
"FourDigits"="\x041a1"
"Emoji"="\xd83d\xde00"
"LoneSurrogate"="\xd83d!"
"Utf8InFile"="Путь"
  "Spaced"  =  "spaced"

[Software\\\x41a\x43b\x44e\x447] 1700000000
"\x418\x43c\x44f"="ключ"
)");

// One value expected under gameKey. An empty name asks for the key's default value, which the file
// writes as @ without quotes.
struct ValueCase {
    const char* name;
    RegistryType type;
    // Text is expected as UTF-8 and numbers as little-endian bytes: dword:0000000a becomes 0a 00
    // 00 00. Data that contains NUL needs the s suffix on its literal, since a plain one would end
    // at the first NUL and the comparison would be with a shortened string.
    std::string data;
};

TEST(RegistryHive, ReadsEveryValueTypeWineWrites) {
    // The 49 bytes 00 to 30 (hex), which the file spreads over three lines of 23, 25 and 1. A
    // continuation that is dropped or joined wrongly changes the length or the order.
    const std::string longBytes = [] {
        std::string bytes;
        for (char byte = 0; byte <= 0x30; ++byte) bytes += byte;
        return bytes;
    }();
    // Hex text is UTF-16LE and loses its terminator: 25,00,41,00,25,00,00,00 gives %A%, while
    // Multi keeps its NULs. Escapes end at a fixed length: \0017 is byte 1 and then the digit 7,
    // and \x041a1 is U+041A and then the digit 1. The pair d83d de00 joins into one character of
    // four UTF-8 bytes, but d83d alone becomes U+FFFD and the text after it is kept. The expected
    // Octal literal is split because C++ would otherwise read 7 as part of the hex escape.
    const ValueCase cases[] = {
        {"", RegistryType::String, "default text"},
        {"InstallPath", RegistryType::String, "C:\\Games\\Warcraft III"},
        {"Expand", RegistryType::ExpandString, "%ProgramFiles%\\Warcraft III"},
        {"Multi", RegistryType::MultiString, "one\0two\0"s},
        {"Plain", RegistryType::String, "plain"},
        {"Count", RegistryType::DWord, "\x0a\0\0\0"s},
        {"Blob", RegistryType::Binary, "\xde\xad\xbe\xef"},
        {"Empty", RegistryType::Binary, ""},
        {"EmptyString", RegistryType::String, ""},
        {"Qword", RegistryType::QWord, "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {"Long", RegistryType::Binary, longBytes},
        {"Utf16", RegistryType::ExpandString, "%A%"},
        {"Quoted", RegistryType::String, "say \"hi\" \\ bye"},
        {"Controls", RegistryType::String, "a\tb\nc\rd\ae\x1b"},
        {"Octal", RegistryType::String,
         "\x01"
         "7"},
        {"Nul", RegistryType::String, "a\0b"s},
        {"Имя", RegistryType::String, "Значение"},
        {"FourDigits", RegistryType::String, "К1"},
        {"Emoji", RegistryType::String, "\xF0\x9F\x98\x80"},
        {"LoneSurrogate", RegistryType::String, "\xEF\xBF\xBD!"},
        {"Utf8InFile", RegistryType::String, "Путь"},
        {"Spaced", RegistryType::String, "spaced"},
    };
    const RegistryHive hive = RegistryHive::parse(everyValueType);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        const auto value = hive.value(gameKey, expected.name);
        // Has to be an ASSERT, as the lines below dereference the optional; a failure ends the
        // test and leaves the later rows unchecked.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, expected.type);
        EXPECT_EQ(value->data, expected.data);
    }
}

TEST(RegistryHive, MatchesKeysAndNamesWithoutRegardToCase) {
    const RegistryHive hive = RegistryHive::parse(everyValueType);
    // Each row pairs another spelling with the one in the file. The Cyrillic rows need case
    // folding beyond ASCII, applied after the file's \x escapes are decoded.
    const std::pair<const char*, const char*> spellings[][2] = {
        {{"software\\BLIZZARD ENTERTAINMENT\\warcraft iii", "installpath"},
         {gameKey, "InstallPath"}},
        {{gameKey, "ИМЯ"}, {gameKey, "Имя"}},
        {{"SOFTWARE\\КЛЮЧ", "имя"}, {"Software\\Ключ", "Имя"}},
    };
    for (const auto& [spelling, original] : spellings) {
        SCOPED_TRACE(std::string(spelling.first) + " " + spelling.second);
        const auto value = hive.value(spelling.first, spelling.second);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->data, hive.value(original.first, original.second)->data);
    }
    // The loop only shows that two lookups agree; this pins the text they must agree on.
    EXPECT_EQ(hive.value("Software\\Ключ", "Имя")->data, "ключ");
}

// The second header adds to the first key instead of replacing it, so First survives. Value names
// fold in the same way, and for a name given twice the later line wins: Shared ends as "new".
TEST(RegistryHive, KeyThatAppearsTwiceInOtherCaseIsOneKey) {
    const RegistryHive hive = RegistryHive::parse(wineUserHive(R"([Software\\Game] 1
"First"="1"
"Shared"="old"

[software\\GAME] 2
"Second"="2"
"SHARED"="new"
)"));
    EXPECT_EQ(hive.value("Software\\Game", "First")->data, "1");
    EXPECT_EQ(hive.value("Software\\Game", "Second")->data, "2");
    EXPECT_EQ(hive.value("Software\\Game", "Shared")->data, "new");
}

TEST(RegistryHive, KnowsWhichKeysExist) {
    const RegistryHive hive = RegistryHive::parse(everyValueType);
    // The root exists without a header of its own.
    EXPECT_TRUE(hive.hasKey(""));
    EXPECT_TRUE(hive.hasKey(gameKey));
    // No line in the text names Software alone; a key exists as soon as one below it does.
    EXPECT_TRUE(hive.hasKey("Software"));
    EXPECT_TRUE(hive.hasKey("software\\blizzard entertainment"));
    // Leading, trailing and repeated backslashes in a requested path do not count.
    EXPECT_TRUE(hive.hasKey("\\Software\\\\Blizzard Entertainment\\Warcraft III\\"));
    // Paths match by whole parts, so the beginning of a part's name is not a key.
    EXPECT_FALSE(hive.hasKey("Software\\Blizzard"));
    EXPECT_FALSE(hive.hasKey("Software\\Blizzard Entertainment\\Warcraft III\\Sub"));
    // An ancestor exists but does not take on the values of the key below it.
    EXPECT_FALSE(hive.value("Software", "InstallPath").has_value());
    EXPECT_FALSE(hive.value(gameKey, "Missing").has_value());
}

// A hive's text, a key to ask for, and whether both the full reading and the reading of one key
// must find it.
struct KeyCase {
    const char* description;
    std::string text;
    std::string key;
    bool holds;
};

// The key line as the file holds it, backslashes doubled and newline included, so pieces can be
// appended directly. Its first 30 characters end inside "Entertainment", before the closing
// bracket, which makes the cut key line below. It has to be defined ahead of keyCases, because
// objects at namespace scope in one file are initialised in order of definition.
const std::string gameKeyLine = "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1\n";

// Reading only the game's key passes over the other keys' value lines, reading of each only as
// far as it must to know where the next line starts; it must come to the full reading's answer
// all the same, damaged files included.
const KeyCase keyCases[] = {
    {"the key", everyValueType, gameKey, true},
    {"in other case", everyValueType, "software\\BLIZZARD ENTERTAINMENT\\warcraft iii", true},
    {"loosely written", everyValueType, "\\Software\\\\Blizzard Entertainment\\Warcraft III\\",
     true},
    {"an ancestor", everyValueType, "Software\\Blizzard Entertainment", true},
    {"escaped in the file", everyValueType, "SOFTWARE\\КЛЮЧ", true},
    {"the root of any text", "", "", true},
    {"a name that only starts alike", everyValueType, "Software\\Blizzard", false},
    {"a key below", everyValueType, std::string(gameKey) + "\\Sub", false},
    {"no header", gameKeyLine, gameKey, false},
    {"cut key line", wineUserHive(gameKeyLine.substr(0, 30)), gameKey, false},
    {"key line that hex data goes on over",
     wineUserHive("[Software\\\\Other] 1\n\"Blob\"=hex:01,\\\n" + gameKeyLine), gameKey, false},
    {"key line that hex(N) data goes on over",
     wineUserHive("[Software\\\\Other] 1\n\"Text\"=hex(2):41,00,\\\n" + gameKeyLine), gameKey,
     false},
    {"key line after hex data",
     wineUserHive("[Software\\\\Other] 1\n\"Blob\"=hex:01,02\n" + gameKeyLine), gameKey, true},
    {"key line after damaged hex data",
     wineUserHive("[Software\\\\Other] 1\n\"Blob\"=hex:01,zz\\\n" + gameKeyLine), gameKey, true},
    {"key line after a string and a backslash",
     wineUserHive("[Software\\\\Other] 1\n\"Path\"=\"C:\\\\\"\\\n" + gameKeyLine), gameKey, true},
    {"key line after hex data of a cut key line",
     wineUserHive("[Software\\\\Other 1\n\"Blob\"=hex:01,\\\n" + gameKeyLine), gameKey, true},
    {"key line after hex data before any key", wineUserHive("\"Blob\"=hex:01,\\\n" + gameKeyLine),
     gameKey, true},
};

TEST(RegistryHive, LoadKeyFindsTheKeyAsTheFullReadingDoes) {
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    for (const KeyCase& keyCase : keyCases) {
        SCOPED_TRACE(keyCase.description);
        // The full reading is held to the fixed answer as well, so two readers that are wrong in
        // the same way cannot pass by agreeing.
        EXPECT_EQ(RegistryHive::parse(keyCase.text).hasKey(keyCase.key), keyCase.holds);
        testing_support::writeFile(file, keyCase.text);
        EXPECT_EQ(RegistryHive::loadKey(file, keyCase.key).hasKey(keyCase.key), keyCase.holds);
    }
}

// What a reader of the game's key asks for, and nothing of the other keys.
TEST(RegistryHive, LoadKeyKeepsTheKeyItsSubkeysAndTheRootsValues) {
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    // In Wine's order: each key once, the keys below it right after it.
    const std::string text = wineUserHive(R"([] 1
"AtRoot"="root"
[Software\\Other] 1
"Other"="other"
[Software\\Blizzard Entertainment\\Warcraft III] 1700000000
@="default text"
"InstallPath"="C:\\Games\\Warcraft III"
"Long"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\
  17,18,19,1a,1b,1c,1d,1e,1f,20
"Utf16"=hex(2):25,00,41,00,25,00,00,00
"Quoted"="say \"hi\" \\ bye"
"Nul"="a\0b"
[Software\\Blizzard Entertainment\\Warcraft III\\Sub] 1
"InSub"=hex:01,\
  02
[Software\\Zzz] 1
"After"="after"
)");
    testing_support::writeFile(file, text);
    // The same text read in full, the measure for what the reading of one key returns.
    const RegistryHive whole = RegistryHive::parse(text);

    const RegistryHive key = RegistryHive::loadKey(file, gameKey);

    for (const char* name : {"InstallPath", "Long", "Utf16", "Quoted", "Nul", ""}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(key.value(gameKey, name).has_value());
        EXPECT_EQ(key.value(gameKey, name)->data, whole.value(gameKey, name)->data);
        EXPECT_EQ(key.value(gameKey, name)->type, whole.value(gameKey, name)->type);
    }
    // The subkey's value runs over two lines, so this also shows that continuations are followed
    // below the requested key.
    const auto inSub = key.value(std::string(gameKey) + "\\Sub", "InSub");
    ASSERT_TRUE(inSub.has_value());
    EXPECT_EQ(inSub->data, "\x01\x02");
    EXPECT_EQ(key.value("", "AtRoot")->data, "root");
    EXPECT_TRUE(key.covers(gameKey));
    EXPECT_TRUE(key.covers(std::string(gameKey) + "\\Sub"));
    EXPECT_TRUE(key.covers(""));
    // Software\Other stands in the file, yet this hive does not cover it. An absent value there
    // says nothing about the file, unlike one under a covered key.
    EXPECT_FALSE(key.covers("Software\\Other"));
    EXPECT_FALSE(key.value("Software\\Other", "Other").has_value());
    // This key follows the subkey, so a reader that went on keeping values after the requested
    // key's part had ended would fail here.
    EXPECT_FALSE(key.value("Software\\Zzz", "After").has_value());
    EXPECT_TRUE(whole.covers("Software\\Other"));
}

// A file is read in chunks: lines, escapes and hex data that a chunk's end cuts read as in
// the file's text.
TEST(RegistryHive, AFileManyChunksLongReadsAsItsText) {
    std::string keys;
    // Grows the text to 600 KiB. The run of a's goes from 0 to 96 * 53 = 5088 characters and
    // starts over every 97 keys, so chunk ends fall at varied places in a record. The letter a is
    // itself a hex digit: where a run follows, \x418 takes its first a as fourth digit, and a cut
    // there must not end the escape early.
    for (int index = 0; keys.size() < (600u << 10); ++index) {
        const std::string number = std::to_string(index);
        keys += "[Software\\\\Key " + number + "] 1\n\"Text\"=\"\\x418" +
                std::string(static_cast<std::size_t>(index % 97) * 53, 'a') + "\"\n" +
                "\"Bytes\"=hex:" + number.substr(0, 1) + "1,02,\\\n  03\n";
    }
    // A single value of 204,800 characters, so that one line is long as well as the file.
    keys += "[Software\\\\Long] 1\n\"Text\"=\"" + std::string(200u << 10, 'z') + "\"\n";
    const std::string text = wineUserHive(keys);
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    testing_support::writeFile(file, text);

    const RegistryHive fromText = RegistryHive::parse(text);
    const RegistryHive fromFile = RegistryHive::load(file);

    for (const std::string key : {"Software\\Key 0", "Software\\Key 61", "Software\\Key 96",
                                  "Software\\Key 500", "Software\\Long"}) {
        SCOPED_TRACE(key);
        for (const char* name : {"Text", "Bytes"}) {
            const auto expected = fromText.value(key, name);
            const auto actual = fromFile.value(key, name);
            // Absence is compared too: the loop above stops before it reaches Key 500, and Long
            // has no Bytes, so for these both readings must find nothing.
            ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
            if (expected) {
                EXPECT_EQ(actual->data, expected->data) << name;
            }
        }
    }
    // The reading of one key is checked against the literal text, since the loop covers load
    // alone.
    EXPECT_EQ(RegistryHive::loadKey(file, "Software\\Long").value("Software\\Long", "Text")->data,
              std::string(200u << 10, 'z'));
}

#ifndef _WIN32
// Guards against reading a hive whole: what the game's key reader keeps goes with that key.
TEST(RegistryHive, AHugeHiveIsReadInMemoryThatGoesWithTheKey) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer keeps freed memory aside, which the figure would count";
#endif
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    {
        // The inner block closes the stream, so the whole file is written before its size is taken
        // and the child reads it.
        std::ofstream out(file, std::ios::binary);
        out << wineUserHive("");
        // The longest record, with a six-digit index, takes 138 characters and a NUL.
        char key[256];
        for (int index = 0; index < 1'000'000; ++index) {
            std::snprintf(key, sizeof key,
                          "[Software\\\\Vendor %d] 1\n\"Name\"=\"Value %d\"\n"
                          "\"Bytes\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,\\\n"
                          "  11,12,13,14,15,16,17,18\n",
                          index, index);
            out << key;
        }
        // The wanted key comes last, so the reader has to pass over the million others to reach
        // it.
        out << "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1\n"
               "\"InstallPath\"=\"C:\\\\Games\"\n";
    }
    // The records add up to roughly 138 million bytes, just above this bound of 134,217,728. It
    // keeps the 32 MiB limit telling: a reader that held the file whole would exceed it about four
    // times over.
    ASSERT_GT(std::filesystem::file_size(file), 128u << 20);

    // ru_maxrss is a peak that does not fall again, so memory used by earlier tests could hide the
    // growth. A child process gets a measure of its own.
    const pid_t child = fork();
    if (child == 0) {
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const RegistryHive key = RegistryHive::loadKey(file, gameKey);
        const auto installPath = key.value(gameKey, "InstallPath");
        const bool found = installPath && installPath->data == "C:\\Games";
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // Linux reports ru_maxrss in KiB, so the limit of 32 << 10 is 32 MiB.
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        // The exit status carries the result, as a failed expectation in the child would not reach
        // the parent: 0 is success, 1 a missing or wrong value, 2 too much growth. A wrong value
        // is reported ahead of memory use. _exit leaves without running the exit handlers the
        // child inherited from the test program.
        _exit(found ? (grownKiB < (32 << 10) ? 0 : 2) : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status to read, so a crash in the reader stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "the key was not read";
    EXPECT_NE(WEXITSTATUS(status), 2) << "reading grew the process by 32 MiB or more";
}
#endif

// Wine writes a key once, but loads a file that has it in several places, with the values of
// them all; so does the reader of one key, to the end of the file.
TEST(RegistryHive, LoadKeyTakesTheValuesOfEveryPlaceTheKeyStands) {
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    // Language stands in the key's first place, InstallPath in its second, with another key
    // between them and the root's value at the very end. A reader that stopped once the first
    // place ended would lose the last two.
    const std::string text = wineUserHive(gameKeyLine +
                                          "\"Language\"=\"ru\"\n"
                                          "[Software\\\\Other] 1\n\"Other\"=\"x\"\n" +
                                          gameKeyLine +
                                          "\"InstallPath\"=\"C:\\\\Games\"\n"
                                          "[] 1\n\"AtRoot\"=\"root\"\n");
    testing_support::writeFile(file, text);
    const RegistryHive key = RegistryHive::loadKey(file, gameKey);
    const RegistryHive whole = RegistryHive::parse(text);
    for (const auto& [keyPath, name] :
         {std::pair{gameKey, "Language"}, {gameKey, "InstallPath"}, {"", "AtRoot"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(whole.value(keyPath, name));
        ASSERT_TRUE(key.value(keyPath, name));
        EXPECT_EQ(key.value(keyPath, name)->data, whole.value(keyPath, name)->data);
    }
}

TEST(RegistryHive, LoadKeyOfAFileWithoutTheKeyHoldsNone) {
    testing_support::TempFolder folder;
    const std::string file = (folder.path() / "user.reg").string();
    // Runs before anything is written to the folder, so the path does not exist yet; the order of
    // the two checks matters.
    EXPECT_FALSE(RegistryHive::loadKey(file, gameKey).hasKey(gameKey)) << "no file";
    testing_support::writeFile(file, everyValueType);
    EXPECT_FALSE(RegistryHive::loadKey(file, "Software\\Wine").hasKey("Software\\Wine"));
}

TEST(RegistryHive, ReadsValuesOfTheRootKey) {
    // Empty brackets are the root's key line, and the empty path asks for it.
    const RegistryHive hive = RegistryHive::parse(wineUserHive(R"([] 1700000000
"AtRoot"="root"
)"));
    EXPECT_EQ(hive.value("", "AtRoot")->data, "root");
    EXPECT_FALSE(hive.hasKey("Software"));
}

TEST(RegistryHive, LoadsAFileWithWindowsLineEnds) {
    testing_support::TempFolder folder;
    testing_support::writeFile(folder.path() / "user.reg",
                               "WINE REGISTRY Version 2\r\n\r\n[Software\\\\Game] 0\r\n"
                               "\"Bytes\"=hex:01,\\\r\n  02\r\n\"Text\"=\"text\"\r\n");
    const RegistryHive hive = RegistryHive::load((folder.path() / "user.reg").string());
    EXPECT_EQ(hive.value("Software\\Game", "Bytes")->data, "\x01\x02");
    EXPECT_EQ(hive.value("Software\\Game", "Text")->data, "text");
}

TEST(RegistryHive, MissingFileIsAnEmptyHive) {
    testing_support::TempFolder folder;
    const RegistryHive hive = RegistryHive::load((folder.path() / "user.reg").string());
    // A missing file still gives a usable hive with its root, so callers need no separate path for
    // it.
    EXPECT_TRUE(hive.hasKey(""));
    EXPECT_FALSE(hive.hasKey("Software"));
    // An empty path is handled like a missing file.
    EXPECT_FALSE(RegistryHive::load("").hasKey("Software"));
}

// The text of a hive spoilt in one way; the value asked for is the same for all rows.
struct DamageCase {
    const char* description;
    std::string text;
};

// "InstallPath" must not be read from any of these; none may crash the reader.
TEST(RegistryHive, DamagedFilesGiveNoValue) {
    const std::string key = "[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1700000000\n";
    // A value is dropped whole, not shortened: hex:01,zz does not yield 01. The header must match
    // to its end, so Version 23 is refused although it begins like Version 2. After a cut key line
    // the values belong to no key; giving them to the key before it would make InstallPath appear.
    // Rows with a NUL byte use the s suffix, or the text would stop there.
    const DamageCase cases[] = {
        {"empty file", ""},
        {"header only", "WINE REGISTRY Version 2"},
        {"no header", key + "\"InstallPath\"=\"C:\\\\Games\"\n"},
        {"another version", "WINE REGISTRY Version 23\n" + key + "\"InstallPath\"=\"x\"\n"},
        {"cut inside the key line", wineUserHive("[Software\\\\Blizzard Entertai")},
        {"cut key line, then values",
         wineUserHive(key + "[Software\\\\Other\n\"InstallPath\"=\"x\"")},
        {"cut inside the name", wineUserHive(key + "\"InstallPa")},
        {"cut after the name", wineUserHive(key + "\"InstallPath\"=")},
        {"cut inside the text", wineUserHive(key + "\"InstallPath\"=\"C:\\\\Ga")},
        {"cut inside an escape", wineUserHive(key + "\"InstallPath\"=\"C:\\")},
        {"cut inside str(2)", wineUserHive(key + "\"InstallPath\"=str(2")},
        {"cut before a continuation", wineUserHive(key + "\"InstallPath\"=hex:01,02,\\")},
        {"cut inside hex(N)", wineUserHive(key + "\"InstallPath\"=hex(2")},
        {"garbage in hex", wineUserHive(key + "\"InstallPath\"=hex:01,zz\n")},
        {"byte over ff", wineUserHive(key + "\"InstallPath\"=hex:100\n")},
        {"garbage type", wineUserHive(key + "\"InstallPath\"=hex(zz):01\n")},
        {"unknown tag", wineUserHive(key + "\"InstallPath\"=text:\"x\"\n")},
        {"no equals sign", wineUserHive(key + "\"InstallPath\" \"x\"\n")},
        {"value before any key", wineUserHive("\"InstallPath\"=\"x\"\n")},
        {"NUL inside the text", wineUserHive(key + "\"InstallPath\"=\"C:\0\"\n"s)},
        {"binary noise", "WINE REGISTRY Version 2\n\xff\xfe[\\\x80\"\0\x01\\"s},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.description);
        EXPECT_FALSE(RegistryHive::parse(damaged.text).value(gameKey, "InstallPath").has_value());
    }
}

// The counterpart to the table above: the good lines around the damage must survive. Before and
// After are kept although a bad hex value and a meaningless line stand between them, and Cut,
// whose closing quote never comes, is lost alone.
TEST(RegistryHive, DamageCostsOnlyTheLinesItTouches) {
    const RegistryHive hive = RegistryHive::parse(wineUserHive(R"([Software\\Game] 0
"Before"="kept"
"Broken"=hex:01,zz
this line means nothing
"After"="kept too"
"Cut"="C:\\Ga)"));
    EXPECT_EQ(hive.value("Software\\Game", "Before")->data, "kept");
    EXPECT_EQ(hive.value("Software\\Game", "After")->data, "kept too");
    EXPECT_FALSE(hive.value("Software\\Game", "Broken").has_value());
    EXPECT_FALSE(hive.value("Software\\Game", "Cut").has_value());
}

}  // namespace
