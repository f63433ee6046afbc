// The replay format as the game writes it. The header: a 28-byte magic, the header's size,
// the file's size, the header's version (0 up to game 1.06, 1 after), the inflated size, the
// number of blocks, then the game's version, build, flags and length. Then the blocks, each a
// small header (its compressed and inflated sizes) and a zlib stream. The first block opens
// with the start record: the host's player record, the game's name, the encoded game settings
// (map path among them), the other players' records, from 1.32 on records of battle tags and
// more, and the slot table that tells players, observers and computers apart.
#include "platform/system/Replay.h"

#include <zlib.h>

#include <map>
#include <memory>

#include "platform/system/FileContent.h"
#include "platform/system/Text.h"

namespace sys {

namespace {

constexpr std::string_view magic{"Warcraft III recorded game\x1A\0", 28};
constexpr std::size_t headerSizeV0 = 0x40;
constexpr std::size_t headerSizeV1 = 0x44;
// From 1.32 on a block's sizes are 32 bits wide.
constexpr std::uint32_t wideBlockHeadersFrom = 10032;
constexpr std::size_t longestBlockHeader = 12;
// Game versions from 10000 on count 1.31 as 10031 and 2.00 as 10100; the old numbering
// counted 1.26 as 26. A number beyond either is no game's.
constexpr std::uint32_t oldNumberingEnd = 100;
constexpr std::uint32_t newNumberingFrom = 10000;
constexpr std::uint32_t newNumberingEnd = 20000;
// From 1.29 on a game has 24 slots, and observers are team 24 instead of 12.
constexpr unsigned twentyFourSlotsFrom = 129;

constexpr unsigned char hostRecord = 0x00;
constexpr unsigned char playerRecord = 0x16;
constexpr unsigned char startRecord = 0x19;
constexpr unsigned char slotUsed = 2;
constexpr unsigned char battleTagRecordType = 3;
// The records of 1.32 and later between the player records and the slot table.
constexpr bool isReforgedRecord(unsigned char id) { return id == 0x38 || id == 0x39; }

// Why a file is refused: the text of its ReplayReading::error.
struct Refusal {
    std::string_view reason;
};

constexpr std::string_view notAReplay = "это не реплей Warcraft III";
constexpr std::string_view headerCut = "файл обрывается в заголовке";
constexpr std::string_view blockCut = "файл обрывается в первом блоке";
constexpr std::string_view recordCut = "запись о начале игры обрывается";
constexpr std::string_view recordDamaged = "запись о начале игры повреждена";

// Little-endian fields read in turn from bytes that may end anywhere: running out refuses the
// file with the reason the reader was made with.
class FieldReader {
public:
    FieldReader(std::string_view bytes, std::string_view endReason)
        : bytes_(bytes), endReason_(endReason) {}

    std::size_t offset() const { return at_; }
    std::string_view rest() const { return bytes_.substr(at_); }
    bool atEnd() const { return at_ == bytes_.size(); }

    std::string_view take(std::size_t count) {
        if (count > bytes_.size() - at_) throw Refusal{endReason_};
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += count;
        return taken;
    }
    unsigned char peek() const {
        if (atEnd()) throw Refusal{endReason_};
        return static_cast<unsigned char>(bytes_[at_]);
    }
    std::uint32_t number(std::size_t width) {
        std::uint32_t value = 0;
        const std::string_view field = take(width);
        for (std::size_t i = width; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(field[i]);
        return value;
    }
    unsigned char byte() { return static_cast<unsigned char>(number(1)); }
    std::uint32_t word() { return number(2); }
    std::uint32_t dword() { return number(4); }
    std::string_view cString() {
        const std::size_t end = bytes_.find('\0', at_);
        if (end == std::string_view::npos) throw Refusal{endReason_};
        const std::string_view text = take(end - at_);
        take(1);
        return text;
    }
    // A protocol-buffers varint, at most 64 bits.
    std::uint64_t varint() {
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64; shift += 7) {
            const unsigned char part = byte();
            value |= std::uint64_t{part & 0x7Fu} << shift;
            if (part < 0x80) return value;
        }
        throw Refusal{recordDamaged};
    }

private:
    std::string_view bytes_;
    std::string_view endReason_;
    std::size_t at_ = 0;
};

// Whether the bytes from `at` start a well-formed UTF-8 character of `length` bytes: no
// overlong form, no surrogate, nothing beyond U+10FFFF.
bool isWellFormedUtf8(std::string_view text, std::size_t at, std::size_t length) {
    if (length == 1) return static_cast<unsigned char>(text[at]) < 0x80;
    if (utf8CharacterLength(text, at) != length) return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (lead == 0xE0) return second >= 0xA0;
    if (lead == 0xED) return second < 0xA0;
    if (lead == 0xF0) return second >= 0x90;
    if (lead == 0xF4) return second < 0x90;
    return true;
}

// `text` with each byte that is not part of a well-formed UTF-8 character replaced by U+FFFD.
std::string validUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text[at]);
        if (at + length <= text.size() && isWellFormedUtf8(text, at, length)) {
            valid.append(text, at, length);
            at += length;
        } else {
            appendUtf8(valid, U'\uFFFD');
            ++at;
        }
    }
    return valid;
}

struct Header {
    ReplayDetails details;
    std::uint32_t storedVersion = 0;  // 26 for 1.26, 10100 for 2.00
    unsigned versionNumber = 0;       // 126 for 1.26, 200 for 2.00
};

unsigned gameVersionNumber(std::uint32_t stored) {
    if (stored < oldNumberingEnd) return 100 + stored;
    if (stored >= newNumberingFrom && stored < newNumberingEnd) return stored - 9900;
    throw Refusal{"неизвестная версия игры"};
}

std::string versionText(unsigned number) {
    const unsigned minor = number % 100;
    return std::to_string(number / 100) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
}

// The header, from `file`'s start; leaves `file` at the first block.
Header readHeader(FieldReader& file, std::uint64_t fileSize) {
    const std::string_view fileMagic = file.rest().substr(0, magic.size());
    if (fileMagic.empty()) throw Refusal{"файл пуст"};
    if (fileMagic != magic.substr(0, fileMagic.size())) throw Refusal{notAReplay};
    file.take(magic.size());
    const std::uint32_t headerSize = file.dword();
    const std::uint32_t claimedFileSize = file.dword();
    const std::uint32_t headerVersion = file.dword();
    file.dword();  // the inflated size of all blocks, which is not needed
    const std::uint32_t blocks = file.dword();
    if (headerVersion > 1) throw Refusal{"неизвестная версия заголовка"};
    if (headerSize != (headerVersion == 0 ? headerSizeV0 : headerSizeV1))
        throw Refusal{"неверный размер заголовка"};

    Header header;
    ReplayDetails& details = header.details;
    if (headerVersion == 0) {
        file.word();
        details.game = ReplayGame::ReignOfChaos;
        header.storedVersion = file.word();
    } else {
        const std::string_view game = file.take(4);
        if (game == "3RAW") {
            details.game = ReplayGame::ReignOfChaos;
        } else if (game == "PX3W") {
            details.game = ReplayGame::FrozenThrone;
        } else {
            throw Refusal{"неизвестная игра"};
        }
        header.storedVersion = file.dword();
    }
    header.versionNumber = gameVersionNumber(header.storedVersion);
    details.version = versionText(header.versionNumber);
    details.build = file.word();
    details.multiplayer = (file.word() & 0x8000) != 0;
    details.durationMs = file.dword();
    file.dword();  // the header's checksum
    if (claimedFileSize > fileSize) throw Refusal{"файл короче, чем сказано в заголовке"};
    if (blocks == 0) throw Refusal{"в реплее нет блоков"};
    return header;
}

struct BlockSizes {
    std::uint32_t compressed = 0;
    std::uint32_t inflated = 0;
};

BlockSizes readBlockHeader(FieldReader& file, std::uint32_t storedVersion) {
    const std::size_t width = storedVersion >= wideBlockHeadersFrom ? 4 : 2;
    BlockSizes sizes;
    sizes.compressed = file.number(width);
    sizes.inflated = file.number(width);
    file.dword();  // the block's checksum
    if (sizes.compressed > maxReplayBlockBytes || sizes.inflated > maxReplayBlockBytes)
        throw Refusal{"первый блок слишком велик"};
    if (sizes.compressed == 0 || sizes.inflated == 0) throw Refusal{"первый блок пуст"};
    return sizes;
}

std::string inflateBlock(std::string_view compressed, std::size_t inflatedSize) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw Refusal{"нет памяти для распаковки"};
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    std::string inflated(inflatedSize, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(inflated.data());
    stream.avail_out = static_cast<uInt>(inflated.size());
    // A block ends with a flush, not always with the end of the stream: what it gives is kept.
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw Refusal{"первый блок не распаковывается"};
    inflated.resize(stream.total_out);
    return inflated;
}

// A player record's id and name; leaves `record` after it.
std::pair<unsigned char, std::string_view> readPlayerRecord(FieldReader& record) {
    const unsigned char id = record.byte();
    const std::string_view name = record.cString();
    record.take(record.byte());  // what the game keeps of a ladder or a custom game
    return {id, name};
}

// The map's path from the encoded game settings: each run of up to seven bytes follows a
// byte whose bit n is clear when the run's byte n was stored one higher, so that none is NUL.
std::string_view decodedMapPath(std::string_view encoded, std::string& decoded) {
    for (std::size_t group = 0; group < encoded.size(); group += 8) {
        const auto mask = static_cast<unsigned char>(encoded[group]);
        for (std::size_t i = 1; i < 8 && group + i < encoded.size(); ++i) {
            const auto stored = static_cast<unsigned char>(encoded[group + i]);
            decoded += static_cast<char>((mask & (1u << i)) ? stored : stored - 1);
        }
    }
    constexpr std::size_t mapPathAt = 13;  // after the settings' flags and the map's checksum
    if (decoded.size() <= mapPathAt) throw Refusal{recordDamaged};
    return upToNul(std::string_view(decoded).substr(mapPathAt));
}

// A record of 1.32 and later that gives a player's battle tag: a protocol-buffers message of
// the player's id (field 1) and tag (field 2), among fields not needed here.
void readBattleTag(std::string_view record, std::map<unsigned, std::string_view>& tags) {
    FieldReader fields(record, recordDamaged);
    std::optional<unsigned> id;
    std::string_view tag;
    while (!fields.atEnd()) {
        const std::uint64_t key = fields.varint();
        const std::uint64_t field = key >> 3;
        if ((key & 7) == 0) {
            const std::uint64_t value = fields.varint();
            if (field == 1) id = static_cast<unsigned>(value & 0xFF);
        } else if ((key & 7) == 2) {
            const std::string_view value = fields.take(fields.varint());
            if (field == 2) tag = value;
        } else {
            throw Refusal{recordDamaged};
        }
    }
    if (id && !tag.empty()) tags[*id] = tag;
}

void readStartRecord(std::string_view block, const Header& header, ReplayDetails& details) {
    FieldReader record(block, recordCut);
    record.dword();
    if (record.byte() != hostRecord) throw Refusal{recordDamaged};
    std::map<unsigned, std::string_view> names;
    const auto [hostId, hostName] = readPlayerRecord(record);
    names[hostId] = hostName;
    details.gameName = validUtf8(record.cString());
    record.byte();
    std::string settings;
    details.mapPath = validUtf8(decodedMapPath(record.cString(), settings));
    record.take(12);  // the number of slots, the game's type and its language

    while (record.peek() == playerRecord) {
        record.byte();
        const auto [id, name] = readPlayerRecord(record);
        names[id] = name;
        record.dword();
    }
    std::map<unsigned, std::string_view> battleTags;
    while (isReforgedRecord(record.peek())) {
        record.byte();
        const unsigned char type = record.byte();
        const std::string_view content = record.take(record.dword());
        if (type == battleTagRecordType) readBattleTag(content, battleTags);
    }
    for (const auto& [id, tag] : battleTags) names[id] = tag;

    if (record.byte() != startRecord) throw Refusal{recordDamaged};
    const std::uint32_t length = record.word();
    const unsigned slots = record.byte();
    // The slot table's length counts the number of slots, the slots, the seed and two bytes;
    // a slot is 7 to 9 bytes long as the game's version grew.
    constexpr std::size_t besideSlots = 7;
    if (slots == 0 || length < besideSlots || (length - besideSlots) % slots != 0)
        throw Refusal{recordDamaged};
    const std::size_t slotSize = (length - besideSlots) / slots;
    if (slotSize < 7 || slotSize > 9) throw Refusal{recordDamaged};
    const unsigned observerTeam = header.versionNumber >= twentyFourSlotsFrom ? 24 : 12;
    details.host = validUtf8(names[hostId]);
    for (unsigned slot = 0; slot < slots; ++slot) {
        FieldReader fields(record.take(slotSize), recordCut);
        const unsigned char id = fields.byte();
        fields.byte();  // how much of the map the player had downloaded
        const unsigned char status = fields.byte();
        const bool computer = fields.byte() != 0;
        const unsigned char team = fields.byte();
        if (status != slotUsed) continue;
        if (computer) {
            ++details.computers;
            continue;
        }
        const auto name = names.find(id);
        if (name == names.end()) throw Refusal{recordDamaged};
        (team == observerTeam ? details.observers : details.players)
            .push_back(validUtf8(name->second));
    }
}

// Where the first block ends, as `start`'s header tells; nothing when the header is refused.
std::optional<std::size_t> firstBlockEnd(std::string_view start, std::uint64_t fileSize) {
    try {
        FieldReader file(start, headerCut);
        const Header header = readHeader(file, fileSize);
        FieldReader block(start.substr(file.offset()), blockCut);
        const BlockSizes sizes = readBlockHeader(block, header.storedVersion);
        return file.offset() + block.offset() + sizes.compressed;
    } catch (const Refusal&) {
        return std::nullopt;
    }
}

}  // namespace

ReplayReading readReplay(std::string_view start, std::uint64_t fileSize) {
    try {
        FieldReader file(start, headerCut);
        Header header = readHeader(file, fileSize);
        FieldReader block(start.substr(file.offset()), blockCut);
        const BlockSizes sizes = readBlockHeader(block, header.storedVersion);
        const std::string inflated = inflateBlock(block.take(sizes.compressed), sizes.inflated);
        readStartRecord(inflated, header, header.details);
        return {std::move(header.details), {}};
    } catch (const Refusal& refusal) {
        return {std::nullopt, std::string(refusal.reason)};
    }
}

ReplayReading readReplayFile(const std::string& hostPath) {
    constexpr std::size_t headerAndBlockHeader = headerSizeV1 + longestBlockHeader;
    std::optional<FileStart> start = readOrdinaryFileStart(hostPath, headerAndBlockHeader);
    if (start) {
        const std::optional<std::size_t> end = firstBlockEnd(start->bytes, start->size);
        if (end && *end > start->bytes.size()) start = readOrdinaryFileStart(hostPath, *end);
    }
    if (!start) return {std::nullopt, "файл не открывается"};
    return readReplay(start->bytes, start->size);
}

}  // namespace sys
