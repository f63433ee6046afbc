// libFuzzer target for the replay reader. An input that starts as a replay does is read as a
// whole file; any other is taken for the start record inside a first block, wrapped in a
// header and compressed, so that the fuzzer reaches the records without forging zlib streams.
// Either way a replay is read or refused with a reason, its texts are valid UTF-8 (the JSON
// library throws on anything else), and its terminal report holds no control character but
// the ends of its lines.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Replay.h"
#include "platform/system/ReplayText.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr std::string_view magic{"Warcraft III recorded game\x1A\0", 28};

void append(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// A replay of 2.00 whose first block holds `record`.
std::string replayAround(std::string_view record) {
    uLongf size = compressBound(static_cast<uLong>(record.size()));
    std::string block(size, '\0');
    compress2(reinterpret_cast<Bytef*>(block.data()), &size,
              reinterpret_cast<const Bytef*>(record.data()), static_cast<uLong>(record.size()), 1);
    block.resize(size);
    std::string file(magic);
    for (const std::uint32_t field : {0x44u, 0u, 1u, 0u, 1u}) append(file, field);
    file += "PX3W";
    append(file, 10100);
    for (const std::uint32_t field : {0x80001234u, 60000u, 0u}) append(file, field);
    for (const std::uint32_t field : {static_cast<std::uint32_t>(block.size()),
                                      static_cast<std::uint32_t>(record.size()), 0u})
        append(file, field);
    file += block;
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() > sys::maxReplayBlockBytes) return -1;
    const std::string file =
        input.substr(0, magic.size()) == magic ? std::string(input) : replayAround(input);
    const sys::ReplayReading reading = sys::readReplay(file, file.size());
    check(reading.details.has_value() != !reading.error.empty());
    sys::replayInfoJson("file.w3g", reading);
    for (const char byte : sys::replayInfoText("file.w3g", reading)) {
        const auto code = static_cast<unsigned char>(byte);
        check(code == '\n' || (code >= 0x20 && code != 0x7F));
    }
    return 0;
}
