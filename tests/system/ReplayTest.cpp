// The replay reader: the eight real replays in replays/ (recorded by the game, 1.26 to 2.00)
// read field by field; damaged and hand-made replays refused, each with its reason; and the
// texts made of the details, for the file list and the command line.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "platform/system/Replay.h"
#include "platform/system/ReplayText.h"

namespace {

namespace fs = std::filesystem;

// QUILLFEN_REPLAYS must be defined by the build as a string literal, because it is joined to "/"
// by literal concatenation.
std::string replayPath(const std::string& name) { return QUILLFEN_REPLAYS "/" + name; }

// A file that can't be opened gives an empty string rather than an error, so a missing replay
// shows up later as a failed expectation.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Overwrites `width` bytes from `at`, lowest byte first: 0x110 in four bytes becomes 10 01 00 00.
// The bytes must already exist, as nothing is appended, and `width` must not exceed 4, since the
// shift would then be wider than the value.
void putNumber(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::string number(std::uint32_t value, std::size_t width) {
    std::string bytes(width, '\0');
    putNumber(bytes, 0, value, width);
    return bytes;
}

// `data` as a zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStream(std::string_view data) {
    // The two bytes are the zlib header. Stored blocks keep the data as it is, so the stream's
    // size depends on the length of the data alone, which the cache tests rely on to make
    // different replays of equal size.
    std::string stream = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    // A stored block has a 16-bit length, hence the steps of 0xFFFF. The `at == 0` part lets empty
    // data still produce one final block, without which the stream would be incomplete.
    for (std::size_t at = 0; at < data.size() || at == 0; at += 0xFFFF) {
        const std::string_view part = data.substr(at, 0xFFFF);
        // The lowest bit marks the last block; the next two bits are zero for a stored block, and
        // the rest pads to a byte. The length follows, then its complement: 5 is written as 05 00
        // FA FF, and an inflater rejects the block if the two disagree.
        stream += at + part.size() >= data.size() ? '\x01' : '\x00';
        stream += number(static_cast<std::uint32_t>(part.size()), 2);
        stream += number(static_cast<std::uint16_t>(~part.size()), 2);
        stream += part;
        if (data.empty()) break;
    }
    // Adler-32 over the uncompressed data: `a` sums the bytes starting from 1, `b` sums the
    // successive values of `a`, both modulo 65521.
    for (const char byte : data) {
        a = (a + static_cast<unsigned char>(byte)) % 65521;
        b = (b + a) % 65521;
    }
    // The checksum goes highest byte first, unlike the other numbers in these files, so number()
    // can't be used here.
    const std::uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8) stream += static_cast<char>(adler >> shift);
    return stream;
}

struct Player {
    unsigned char id;
    std::string name;
};
// `id` refers to a Player's id; the computer slots in these tests use 0. Whether `team` means
// observers depends on the game version: 12 in the oldest games, 24 from 1.29 on.
struct Slot {
    unsigned char id;
    unsigned char team;
    bool computer = false;
};

// The game settings as the game encodes them: runs of seven bytes after a mask whose bit n is
// set when byte n is stored as it is, and clear when it is stored one higher.
std::string encodedSettings(std::string_view settings) {
    std::string encoded;
    for (std::size_t group = 0; group < settings.size(); group += 7) {
        std::string run;
        // Bit 0 is set from the start and even bytes are stored one higher, so no encoded byte is
        // zero and a NUL can end the whole text. For "0123456" the odd digits 1, 3 and 5 set bits
        // 2, 4 and 6: the mask is 0x55 and the run is "1133557".
        unsigned char mask = 1;
        for (std::size_t i = 0; i < 7 && group + i < settings.size(); ++i) {
            const auto byte = static_cast<unsigned char>(settings[group + i]);
            if (byte % 2 == 1) mask |= static_cast<unsigned char>(1u << (i + 1));
            run += static_cast<char>(byte % 2 == 1 ? byte : byte + 1);
        }
        encoded += static_cast<char>(mask) + run;
    }
    return encoded;
}

// A start record: `players` (the host first), then `extraRecords` (the records of 1.32 on),
// then the slot table of 9-byte slots.
std::string startRecord(const std::vector<Player>& players, const std::vector<Slot>& slots,
                        std::string_view extraRecords = {},
                        std::string_view mapPath = "Maps\\FrozenThrone\\(2)Test.w3x") {
    // NULs are appended as characters or as sized strings, because a plain literal would end at
    // its first NUL and add nothing.
    const auto playerRecord = [](const Player& player) {
        return std::string(1, static_cast<char>(player.id)) + player.name + '\0' + "\x01" +
               std::string(1, '\0');
    };
    // `players` must not be empty. The host's record stands here, ahead of the game's name, while
    // the other players follow after the settings.
    std::string record = number(0x110, 4) + '\0' + playerRecord(players.front());
    record += std::string("Game") + '\0' + '\0';
    // Thirteen filler bytes stand before the map path. The NULs after the path and the host's name
    // are inside the encoded text, where they are stored as 1; the NUL added on the next line is
    // the real end of the settings.
    record += encodedSettings("0123456789abc" + std::string(mapPath) + '\0' + "Host" + '\0');
    record += '\0' + number(static_cast<std::uint32_t>(slots.size()), 4) + number(0, 4) + number(0, 4);
    for (std::size_t i = 1; i < players.size(); ++i)
        record += '\x16' + playerRecord(players[i]) + number(0, 4);
    record += extraRecords;
    // The length counts what follows it: one byte for the count, 9 for each slot, then 4 for the
    // seed and 2 more. Two slots give 25.
    record += '\x19' + number(static_cast<std::uint32_t>(7 + 9 * slots.size()), 2);
    record += static_cast<char>(slots.size());
    for (const Slot& slot : slots) {
        record += static_cast<char>(slot.id);
        record += "\x64\x02";
        record += static_cast<char>(slot.computer);
        record += static_cast<char>(slot.team);
        // The explicit length guards the layout: id, two bytes, computer, team and these four make
        // the 9 bytes that the length above and slotTableAt assume.
        record += std::string("\x01\x20\x01\x64", 4);
    }
    return record + number(0, 4) + std::string("\x00\x04", 2);
}

// Where the slot table of a record made by startRecord starts: its id, length and count, the
// slots, then the seed and two bytes.
std::size_t slotTableAt(const std::string& record, const std::vector<Slot>& slots) {
    // Counted from the end, so it holds whatever precedes the table. The 4 is the id, the two
    // length bytes and the count; the 6 is the seed and the last two bytes. With two slots the
    // table starts 28 bytes before the end. `slots` must be the same list the record was made
    // from.
    return record.size() - 4 - 9 * slots.size() - 6;
}

// A record of 1.32 on that gives player `id` the battle tag `tag`.
std::string battleTagRecord(unsigned char id, std::string_view tag) {
    // The tag's length is written as a single byte, so tags have to stay short. For "Beta#1234"
    // the message is 4 + 9 + 2 = 15 bytes.
    const std::string message = std::string("\x08", 1) + static_cast<char>(id) + "\x12" +
                                static_cast<char>(tag.size()) + std::string(tag) +
                                std::string("\x22\x00", 2);
    // The four length bytes start at offset 2 and count the message without these first six bytes.
    return std::string("\x38\x03", 2) + number(static_cast<std::uint32_t>(message.size()), 4) +
           message;
}

// The length is given because the text ends in a NUL, which a view made from the bare literal
// would drop.
constexpr std::string_view magic{"Warcraft III recorded game\x1A\0", 28};

// A whole replay file whose first block holds `record`, with a header of version 1 (game
// version `version` as stored) or, for version 0, of a game before 1.07.
std::string replayFile(std::string_view record, std::uint32_t version = 10100,
                       std::uint32_t headerVersion = 1) {
    const std::string block = zlibStream(record);
    // Sizes in the block header take four bytes from stored version 10032 on and two before, so
    // the block header is 12 or 8 bytes long. With two bytes, neither the record nor its stream
    // may exceed 65535 bytes.
    const std::size_t width = version >= 10032 ? 4 : 2;
    const std::string blockHeader = number(static_cast<std::uint32_t>(block.size()), width) +
                                    number(static_cast<std::uint32_t>(record.size()), width) +
                                    number(0, 4);
    // The sizes must match what is appended below: version 1 has eight bytes for game and version
    // where version 0 has four.
    const std::size_t headerSize = headerVersion == 0 ? 0x40 : 0x44;
    const std::size_t fileSize = headerSize + blockHeader.size() + block.size();
    // The fields after the magic lie at fixed offsets that the damaged cases overwrite: header
    // size at 0x1C, file size at 0x20, header version at 0x24, inflated size at 0x28 and number of
    // blocks at 0x2C.
    std::string header = std::string(magic) + number(static_cast<std::uint32_t>(headerSize), 4) +
                         number(static_cast<std::uint32_t>(fileSize), 4) +
                         number(headerVersion, 4) +
                         number(static_cast<std::uint32_t>(record.size()), 4) + number(1, 4);
    if (headerVersion == 0) {
        // Here the version is a two-byte number at 0x32. In the other branch the game's four
        // letters are at 0x30 and the version is a four-byte number at 0x34.
        header += number(0, 2) + number(version, 2);
    } else {
        header += "PX3W" + number(version, 4);
    }
    // The tests expect these back as build 4321 and a length of 754000 ms, shown as 12:34.
    header += number(4321, 2) + number(0x8000, 2) + number(754'000, 4) + number(0, 4);
    return header + blockHeader + block;
}

sys::ReplayReading read(std::string_view bytes) { return sys::readReplay(bytes, bytes.size()); }

struct RealReplay {
    std::string file;
    sys::ReplayDetails details;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RealReplay. It makes failures show the file's name instead of a dump of the object.
void PrintTo(const RealReplay& replay, std::ostream* out) { *out << replay.file; }

class RealReplays : public ::testing::TestWithParam<RealReplay> {};

TEST_P(RealReplays, AreReadFieldByField) {
    const sys::ReplayReading reading = sys::readReplayFile(replayPath(GetParam().file));
    // Has to be an ASSERT: the next line dereferences `details`, which is empty when the replay
    // was refused.
    ASSERT_TRUE(reading.details) << reading.error;
    const sys::ReplayDetails& read = *reading.details;
    const sys::ReplayDetails& known = GetParam().details;
    // Fields are compared one at a time so that a failure names the field. A new field in
    // ReplayDetails needs its own line here, or it goes unchecked.
    EXPECT_EQ(read.game, known.game);
    EXPECT_EQ(read.version, known.version);
    EXPECT_EQ(read.build, known.build);
    EXPECT_EQ(read.durationMs, known.durationMs);
    EXPECT_EQ(read.multiplayer, known.multiplayer);
    EXPECT_EQ(read.host, known.host);
    EXPECT_EQ(read.gameName, known.gameName);
    EXPECT_EQ(read.mapPath, known.mapPath);
    EXPECT_EQ(read.players, known.players);
    EXPECT_EQ(read.observers, known.observers);
    EXPECT_EQ(read.computers, known.computers);
}

constexpr auto tft = sys::ReplayGame::FrozenThrone;

// The details are given by position: game, version, build, length in ms, multiplayer, host, game
// name, map path, players, observers, computers. Several neighbours share a type, so swapping two
// of them would still compile.
INSTANTIATE_TEST_SUITE_P(
    Recorded, RealReplays,
    testing::Values(
        RealReplay{"126_999.w3g",
                   {tft, "1.26", 6059, 193850, true, "Numedynumnum", "Laddergame",
                    "Maps\\w3arena\\w3arena__maelstrom__v2.w3x",
                    {"Numedynumnum", "FarFromAnyRoad", "khuyen", "BAR-2-1-RMA"}, {}, 0}},
        RealReplay{"129_standard_129_obs.w3g",
                   {tft, "1.29", 6060, 797920, true, "WoLv", "cash",
                    "Maps\\w3arena\\w3arena__twistedmeadows__v3.w3x",
                    {"S.o.K.o.L", "Stormhoof"},
                    {"PhxSimon", "GreenField", "WoLv", "()(0)()(o)"}, 0}},
        RealReplay{"131_action0x7a.w3g",
                   {tft, "1.31", 6072, 113425, false, "Drake53", "Local Game",
                    "C:/Users/Acer/Desktop/Portfolio/Software/CSharp/War3Map/FZero/artifacts/"
                    "Testmap.w3x",
                    {"Drake53"}, {}, 0}},
        RealReplay{"132_reforged1.w3g",
                   {tft, "1.32", 6091, 276625, true, "soveliss#1418", "BNet",
                    "Maps/Download/d57df8794b66784681a0ba4a3295b4aef142fde4/"
                    "(2)TerenasStand_LV.w3x",
                    {"soveliss#1418", "anXieTy#2932"}, {"Blizzard"}, 0}},
        RealReplay{"132_replay_fullobs.w3g",
                   {tft, "1.32", 6111, 2325, false, "anXieTy#2932", "Single Player",
                    "Maps/(2)bootybay.w3m", {"anXieTy#2932"}, {}, 1}},
        RealReplay{"132_twistedmeadows.w3g",
                   {tft, "1.32", 6110, 19275, false, "Jeef#1496", " ",
                    "Maps/frozenthrone/(4)twistedmeadows.w3x", {"Jeef#1496"}, {}, 1}},
        RealReplay{"200_2.0.2-LAN-bots.w3g",
                   {tft, "2.00", 6115, 14835, true, "BogdanW3#1673", "2.0.2 testt",
                    "Maps/(6)stromguarde.w3m", {"BogdanW3#1673"}, {}, 2}},
        RealReplay{"200_2.0.2-Melee.w3g",
                   {tft, "2.00", 6115, 45500, true, "BogdanW4", "WhatIsLove",
                    "Maps/(4)legends.w3m", {"BogdanW4", "BogdanW3#1673"}, {}, 0}}),
    [](const testing::TestParamInfo<RealReplay>& replay) {
        // GoogleTest accepts letters, digits and underscores in test names. The extension goes
        // first, then the rest is replaced: "200_2.0.2-LAN-bots.w3g" becomes "200_2_0_2_LAN_bots".
        // Two files must not end up with the same name.
        std::string name = replay.param.file.substr(0, replay.param.file.rfind('.'));
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A 1.26 replay, with two-byte sizes in its block header: compressed at 0x44, inflated at 0x46,
// and the block's data from 0x4C.
std::string realReplay() { return fileBytes(replayPath("126_999.w3g")); }
// A 1.32 replay, with four-byte sizes at 0x44 and 0x48, wide enough to claim two gigabytes.
std::string reforgedReplay() { return fileBytes(replayPath("132_reforged1.w3g")); }

// Works on its own copy, so the caller's bytes stay as they were.
std::string withNumber(std::string bytes, std::size_t at, std::uint32_t value,
                       std::size_t width = 4) {
    putNumber(bytes, at, value, width);
    return bytes;
}

// A file cut to `length` bytes, its header saying so, so that the cut is found where it is.
std::string cutTo(std::string bytes, std::size_t length) {
    // `length` must be at least 0x24, so that the size field at 0x20 is still there to be
    // overwritten.
    bytes.resize(length);
    return withNumber(bytes, 0x20, static_cast<std::uint32_t>(length));
}

const std::vector<Player> twoPlayers{{1, "Alpha"}, {2, "Beta"}};
const std::vector<Slot> twoSlots{{1, 0}, {2, 1}};

// `bytes` is a function so that a replay is read or built when its test runs, not while the tests
// are being registered.
struct DamagedReplay {
    std::string name;
    std::function<std::string()> bytes;
    std::string reason;
};

void PrintTo(const DamagedReplay& replay, std::ostream* out) { *out << replay.name; }

class DamagedReplays : public ::testing::TestWithParam<DamagedReplay> {};

TEST_P(DamagedReplays, AreRefusedWithTheirReason) {
    // The bytes are a temporary that is gone after this statement, so the reading must own the
    // texts it returns.
    const sys::ReplayReading reading = read(GetParam().bytes());
    EXPECT_FALSE(reading.details);
    EXPECT_EQ(reading.error, GetParam().reason);
}

// The first reason is for data that ends before the record does, the second for a record whose
// contents contradict each other, such as a slot naming player 7 when no such player was recorded.
const std::string startCut = "запись о начале игры обрывается";
const std::string startDamaged = "запись о начале игры повреждена";

// Each case spoils one thing and leaves the rest consistent, so that the expected check is the one
// that refuses. cutTo corrects the size in the header to reach the block checks, whereas a plain
// substr leaves the old size and gets the complaint about a short file. "Warcraft IV" replaces
// exactly 11 bytes, which keeps all later offsets.
INSTANTIATE_TEST_SUITE_P(
    Refused, DamagedReplays,
    testing::Values(
        DamagedReplay{"Empty", [] { return std::string(); }, "файл пуст"},
        DamagedReplay{"TextFile", [] { return std::string("# Notes\n"); },
                      "это не реплей Warcraft III"},
        DamagedReplay{"WrongMagic", [] { return "Warcraft IV" + realReplay().substr(11); },
                      "это не реплей Warcraft III"},
        DamagedReplay{"CutInTheMagic", [] { return realReplay().substr(0, 10); },
                      "файл обрывается в заголовке"},
        DamagedReplay{"CutInTheHeader", [] { return realReplay().substr(0, 0x30); },
                      "файл обрывается в заголовке"},
        DamagedReplay{"CutInTheBlockHeader", [] { return cutTo(realReplay(), 0x44 + 5); },
                      "файл обрывается в первом блоке"},
        DamagedReplay{"CutInTheFirstBlock", [] { return cutTo(realReplay(), 0x44 + 8 + 100); },
                      "файл обрывается в первом блоке"},
        DamagedReplay{"CutAfterTheFirstBlock",
                      [] { return realReplay().substr(0, 20000); },
                      "файл короче, чем сказано в заголовке"},
        DamagedReplay{"HeaderClaimsTwoGigabytes",
                      [] { return withNumber(realReplay(), 0x20, 0x8000'0000); },
                      "файл короче, чем сказано в заголовке"},
        DamagedReplay{"BlockClaimsTwoGigabytesCompressed",
                      [] { return withNumber(reforgedReplay(), 0x44, 0x8000'0000); },
                      "первый блок слишком велик"},
        DamagedReplay{"BlockClaimsTwoGigabytesInflated",
                      [] { return withNumber(reforgedReplay(), 0x48, 0x8000'0000); },
                      "первый блок слишком велик"},
        DamagedReplay{"BlockClaimsMoreThanTheFileHas",
                      [] { return withNumber(realReplay(), 0x44, 0xFFFF, 2); },
                      "файл обрывается в первом блоке"},
        DamagedReplay{"BlockDoesNotInflate",
                      [] {
                          std::string bytes = realReplay();
                          // Data starts at 0x44 + 8, and the first two bytes are the zlib header,
                          // left intact. The 0xFF after it asks for deflate's reserved block type,
                          // so inflating fails at the first block.
                          for (std::size_t at = 0x44 + 8 + 2; at < 0x44 + 8 + 40; ++at)
                              bytes[at] = '\xFF';
                          return bytes;
                      },
                      "первый блок не распаковывается"},
        DamagedReplay{"EmptyBlock", [] { return withNumber(realReplay(), 0x46, 0, 2); },
                      "первый блок пуст"},
        DamagedReplay{"NoBlocks", [] { return withNumber(realReplay(), 0x2C, 0); },
                      "в реплее нет блоков"},
        DamagedReplay{"UnknownHeaderVersion", [] { return withNumber(realReplay(), 0x24, 2); },
                      "неизвестная версия заголовка"},
        DamagedReplay{"HeaderSizeOfTheOtherVersion",
                      [] { return withNumber(realReplay(), 0x1C, 0x40); },
                      "неверный размер заголовка"},
        DamagedReplay{"UnknownGame", [] { return withNumber(realReplay(), 0x30, 0x41414141); },
                      "неизвестная игра"},
        DamagedReplay{"UnknownVersionNumbering",
                      [] { return withNumber(realReplay(), 0x34, 5000); },
                      "неизвестная версия игры"},
        DamagedReplay{"StartRecordCut",
                      [] {
                          const std::string record = startRecord(twoPlayers, twoSlots);
                          // Twelve bytes are the last six of the record plus six of the final
                          // slot's nine, so the cut falls inside a slot. replayFile computes its
                          // sizes from the shortened record, which leaves the file itself
                          // consistent.
                          return replayFile(record.substr(0, record.size() - 12));
                      },
                      startCut},
        DamagedReplay{"StartRecordWithoutItsSlotTable",
                      [] {
                          std::string record = startRecord(twoPlayers, twoSlots);
                          // Replaces the 0x19 that announces the slot table.
                          record[slotTableAt(record, twoSlots)] = '\x17';
                          return replayFile(record);
                      },
                      startDamaged},
        DamagedReplay{"SlotTableLyingAboutItsLength",
                      [] {
                          std::string record = startRecord(twoPlayers, twoSlots);
                          // The length follows the one-byte id; the right value for two slots
                          // would be 25.
                          putNumber(record, slotTableAt(record, twoSlots) + 1, 0xFFFF, 2);
                          return replayFile(record);
                      },
                      startDamaged},
        DamagedReplay{"SlotOfAPlayerWithoutARecord",
                      [] { return replayFile(startRecord(twoPlayers, {{1, 0}, {7, 1}})); },
                      startDamaged},
        DamagedReplay{"BattleTagRecordLyingAboutItsLength",
                      [] {
                          std::string tags = battleTagRecord(2, "Beta#1234");
                          // Offset 2 is the length of the record's message. It now points far past
                          // the end of the block, so this counts as a cut and not as damage.
                          putNumber(tags, 2, 0x7FFF'FFFF, 4);
                          return replayFile(startRecord(twoPlayers, twoSlots, tags));
                      },
                      startCut}),
    [](const testing::TestParamInfo<DamagedReplay>& replay) { return replay.param.name; });

TEST(Replay, AHandMadeReplayIsReadAsItWasWritten) {
    const sys::ReplayReading reading = read(replayFile(
        startRecord({{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}}, {{2, 0}, {0, 1, true}, {1, 1}, {3, 24}})));
    ASSERT_TRUE(reading.details) << reading.error;
    EXPECT_EQ(reading.details->version, "2.00");
    EXPECT_EQ(reading.details->build, 4321u);
    EXPECT_EQ(reading.details->durationMs, 754'000u);
    EXPECT_EQ(reading.details->host, "Alpha");
    EXPECT_EQ(reading.details->gameName, "Game");
    EXPECT_EQ(reading.details->mapPath, "Maps\\FrozenThrone\\(2)Test.w3x");
    // Players come in the order of the slots, not of their records, so Beta is ahead of Alpha. The
    // host is still Alpha, whose record is first. Slot id 0 with the computer mark adds to the
    // count and gives no name.
    EXPECT_EQ(reading.details->players, (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(reading.details->observers, std::vector<std::string>{"Gamma"});
    EXPECT_EQ(reading.details->computers, 1);
}

// Stored version 6 also selects two-byte block sizes in replayFile, so this covers the old header
// and the old block layout together.
TEST(Replay, AHeaderOfVersionZeroIsAReignOfChaosGameWithObserversInTeamTwelve) {
    const sys::ReplayReading reading =
        read(replayFile(startRecord(twoPlayers, {{1, 0}, {2, 12}}), 6, 0));
    ASSERT_TRUE(reading.details) << reading.error;
    EXPECT_EQ(reading.details->game, sys::ReplayGame::ReignOfChaos);
    EXPECT_EQ(reading.details->version, "1.06");
    EXPECT_EQ(reading.details->build, 4321u);
    EXPECT_EQ(reading.details->players, std::vector<std::string>{"Alpha"});
    EXPECT_EQ(reading.details->observers, std::vector<std::string>{"Beta"});
}

TEST(Replay, TeamTwentyFourIsAPlayersTeamBefore129AndTheObserversFrom129On) {
    // One record serves both files, so the stored version, 28 or 29, is the sole cause of the
    // different result.
    const std::string record = startRecord(twoPlayers, {{1, 0}, {2, 24}});
    EXPECT_EQ(read(replayFile(record, 28)).details->observers, std::vector<std::string>{});
    EXPECT_EQ(read(replayFile(record, 29)).details->observers, std::vector<std::string>{"Beta"});
}

TEST(Replay, BattleTagsInARecordOfTheirOwnWinOverTheShorterNames) {
    // The start record still holds "Alpha" and "Beta"; the tags are matched by player id and
    // replace the host's name as well.
    const std::string tags = battleTagRecord(1, "Alpha#1111") + battleTagRecord(2, "Beta#2222");
    const sys::ReplayReading reading = read(replayFile(startRecord(twoPlayers, twoSlots, tags)));
    ASSERT_TRUE(reading.details) << reading.error;
    EXPECT_EQ(reading.details->host, "Alpha#1111");
    EXPECT_EQ(reading.details->players, (std::vector<std::string>{"Alpha#1111", "Beta#2222"}));
}

TEST(Replay, TextsAreUtf8WithEachInvalidByteReplaced) {
    // Each byte of a bad sequence gets its own U+FFFD: one for FF, two for the overlong C0 AF,
    // three for a surrogate, four for a value above U+10FFFF, two for a sequence cut short. The
    // literals are split because a hex escape would swallow a following "b", "c", "d" or "e".
    const std::vector<Player> players{
        {1, "Кирилл"}, {2, "a\xFF" "b\xC0\xAF" "c\xED\xA0\x80" "d\xF4\x90\x80\x80" "e\xE2\x82"}};
    const sys::ReplayReading reading =
        read(replayFile(startRecord(players, twoSlots, {}, "Maps/\xC3(2)Карта.w3x")));
    ASSERT_TRUE(reading.details) << reading.error;
    EXPECT_EQ(reading.details->players,
              (std::vector<std::string>{
                  "Кирилл", "a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFDd\uFFFD\uFFFD\uFFFD\uFFFDe"
                            "\uFFFD\uFFFD"}));
    // C3 announces a second byte, but "(" isn't one: the C3 alone is replaced and the bracket is
    // kept.
    EXPECT_EQ(reading.details->mapPath, "Maps/\uFFFD(2)Карта.w3x");
}

TEST(ReplayText, TheDetailsShowVersionLengthMapPlayersAndObservers) {
    // 797920 ms is 797 whole seconds, thus 13:17. Observers are given as a number, not by name,
    // and the line for computers is absent when there are none.
    EXPECT_EQ(sys::replayDetailsText(sys::readReplayFile(replayPath("129_standard_129_obs.w3g"))),
              "Версия: The Frozen Throne 1.29, сборка 6060\n"
              "Длительность: 13:17\n"
              "Карта: w3arena__twistedmeadows__v3\n"
              "Игроки: S.o.K.o.L, Stormhoof +4 наблюдателей");
    EXPECT_EQ(sys::replayDetailsText(sys::readReplayFile(replayPath("200_2.0.2-LAN-bots.w3g"))),
              "Версия: The Frozen Throne 2.00, сборка 6115\n"
              "Длительность: 0:14\n"
              "Карта: (6)stromguarde\n"
              "Игроки: BogdanW3#1673\n"
              "Компьютеров: 2");
    // The short text leaves out the reason, which replayInfoText and replayInfoJson do give.
    EXPECT_EQ(sys::replayDetailsText(read("not a replay")), "Не удалось прочитать реплей");
}

TEST(ReplayText, LengthsAreMinutesAndSecondsOrHoursMinutesAndSeconds) {
    // Parts of a second are dropped, so 59999 ms is still 0:59. Hours appear from 3600000 ms on
    // and aren't split into days: the largest 32-bit value is 4294967 seconds, or 1193:02:47.
    const std::vector<std::pair<std::uint32_t, std::string>> lengths{
        {0, "0:00"},           {59'999, "0:59"},        {60'000, "1:00"},
        {3'599'999, "59:59"},  {3'600'000, "1:00:00"},  {36'061'000, "10:01:01"},
        {0xFFFF'FFFF, "1193:02:47"}};
    for (const auto& [milliseconds, text] : lengths)
        EXPECT_EQ(sys::durationText(milliseconds), text) << milliseconds;
}

TEST(ReplayText, AMapIsNamedByItsFileWithoutFoldersOrExtension) {
    // Both kinds of slash separate folders, and just the last extension goes, so "v1.2.w3x" keeps
    // its "v1.2". A dot in a folder's name doesn't count, and a name that is nothing but an
    // extension is kept whole.
    const std::vector<std::pair<std::string, std::string>> maps{
        {"Maps\\FrozenThrone\\(4)TwistedMeadows.w3x", "(4)TwistedMeadows"},
        {"Maps/(2)bootybay.w3m", "(2)bootybay"},
        {"C:/a.b/Plain", "Plain"},
        {"Maps/v1.2.w3x", "v1.2"},
        {"Maps/.w3x", ".w3x"},
        {"", ""}};
    for (const auto& [path, name] : maps) EXPECT_EQ(sys::mapName(path), name) << path;
}

TEST(ReplayText, TheTerminalSeesControlCharactersEscaped) {
    // C2 9B is U+009B, a control character that terminals may take for ESC [, so it is escaped by
    // its code point. C2 A0 shares the first byte but is a no-break space and passes through,
    // which shows that whole characters are judged, not bytes.
    EXPECT_EQ(sys::escapedForTerminal("\x1B]0;title\x07 \x7F\xC2\x9B" "31m\xC2\xA0Имя\n"),
              "\\x1B]0;title\\x07 \\x7F\\u{9B}31m\xC2\xA0Имя\\x0A");
    // File name and player name are both escaped, while the report's own line breaks stay real.
    const std::string report = sys::replayInfoText(
        "evil\x1B[2J.w3g",
        read(replayFile(startRecord({{1, "\x1B[31mRed"}, {2, "Beta"}}, twoSlots))));
    EXPECT_EQ(report,
              "evil\\x1B[2J.w3g\n"
              "  Версия: The Frozen Throne 2.00, сборка 4321\n"
              "  Длительность: 12:34\n"
              "  Карта: (2)Test\n"
              "  Игроки: \\x1B[31mRed, Beta\n");
    EXPECT_EQ(sys::replayInfoText("notes.txt", read("notes")),
              "notes.txt\n  Не удалось прочитать реплей: это не реплей Warcraft III\n");
}

TEST(ReplayText, JsonHasExactlyTheKeysOfAReadReplayOrOfAnError) {
    EXPECT_EQ(sys::replayInfoJson("dir/a \"b\".w3g",
                                  read(replayFile(startRecord(
                                      {{1, "Al\x01pha"}, {2, "Beta"}, {3, "Obs"}},
                                      {{1, 0}, {2, 1}, {3, 24}, {0, 1, true}})))),
              R"({"file":"dir/a \"b\".w3g","version":"2.00","build":4321,"duration_ms":754000,)"
              R"("map":"Maps\\FrozenThrone\\(2)Test.w3x","game":"Game",)"
              R"("players":["Al\u0001pha","Beta"],"observers":["Obs"],"computers":1})");
    // A file name may hold bytes that aren't UTF-8, which JSON can't carry, so FF turns into
    // U+FFFD.
    EXPECT_EQ(sys::replayInfoJson("bad\xFF.w3g", read("")),
              "{\"file\":\"bad\uFFFD.w3g\",\"error\":\"файл пуст\"}");
}

// The cache, on files in a scratch folder of their own.
class ReplayDetailsCacheTest : public ::testing::Test {
protected:
    ReplayDetailsCacheTest() { fs::create_directories(folder_); }
    ~ReplayDetailsCacheTest() override { fs::remove_all(folder_); }

    // Files are an hour old by default, so that the cache trusts their time; a fresh one is read
    // again each time.
    std::string write(const std::string& name, const std::string& bytes,
                      std::chrono::seconds age = std::chrono::hours(1)) {
        const fs::path path = folder_ / name;
        // The stream is a temporary, so it is flushed and closed before the time is set on the
        // next line. Closing it later could move the time again.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
        return path.string();
    }

    // The test's name is part of the path, so tests of this fixture running at once don't remove
    // each other's files.
    const fs::path folder_ =
        fs::temp_directory_path() /
        ("quillfen-replay-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Names of equal length give files of equal size, because the record is stored uncompressed.
// "Beta" and "Zeta" therefore differ in content alone, while "Longer" changes the size too.
std::string replayOf(const std::string& secondPlayer) {
    return replayFile(startRecord({{1, "Alpha"}, {2, secondPlayer}}, twoSlots));
}

TEST_F(ReplayDetailsCacheTest, KeepsATextWhileTheFilesSizeAndTimeStayTheSame) {
    sys::ReplayDetailsCache cache;
    const std::string path = write("a.w3g", replayOf("Beta"));
    EXPECT_NE(cache.detailsText(path).find("Alpha, Beta"), std::string::npos);
    const auto written = fs::last_write_time(path);
    write("a.w3g", replayOf("Zeta"));
    // With size and time as before, the change of content can't be noticed, so the old text is
    // expected. Moving the time by two seconds then forces a new read.
    fs::last_write_time(path, written);
    EXPECT_NE(cache.detailsText(path).find("Alpha, Beta"), std::string::npos);
    fs::last_write_time(path, written + std::chrono::seconds(2));
    EXPECT_NE(cache.detailsText(path).find("Alpha, Zeta"), std::string::npos);
    write("a.w3g", replayOf("Longer"));
    EXPECT_NE(cache.detailsText(path).find("Alpha, Longer"), std::string::npos);
}

TEST_F(ReplayDetailsCacheTest, ReadsAgainAFileWrittenWithinTheLastSecond) {
    sys::ReplayDetailsCache cache;
    const std::string path = write("fresh.w3g", replayOf("Beta"), std::chrono::seconds(0));
    EXPECT_NE(cache.detailsText(path).find("Alpha, Beta"), std::string::npos);
    const auto written = fs::last_write_time(path);
    write("fresh.w3g", replayOf("Zeta"));
    // Size and time match the first read exactly, yet the new name is expected: a second write so
    // soon could carry the same time, so a text read from such a fresh file must not be kept.
    fs::last_write_time(path, written);
    EXPECT_NE(cache.detailsText(path).find("Alpha, Zeta"), std::string::npos);
}

TEST_F(ReplayDetailsCacheTest, AMissingOrDamagedFileIsUnreadable) {
    sys::ReplayDetailsCache cache;
    EXPECT_EQ(cache.detailsText((folder_ / "missing.w3g").string()), "Не удалось прочитать реплей");
    // Sixty bytes end inside the 68-byte header. A missing file, a cut one and a folder all give
    // the same text, and none of them may throw.
    EXPECT_EQ(cache.detailsText(write("cut.w3g", replayOf("Beta").substr(0, 60))),
              "Не удалось прочитать реплей");
    EXPECT_EQ(cache.detailsText(folder_.string()), "Не удалось прочитать реплей");
}

}  // namespace
