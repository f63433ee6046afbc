// Saving the settings as the main window does at close (four writes through one TIniFile)
// into a large settings file, against its floor: one read of the file and one atomic replace
// of it (a new file beside it, flushed, renamed over it).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "platform/system/IniFiles.h"
#include "tests/support/FakeHost.h"

namespace {

namespace fs = std::filesystem;

// A settings file of `size` bytes: the program's two sections, then lines it does not own.
std::string largeSettings(std::size_t size) {
    std::string text =
        "[Form1]\r\nEdit1Text=C:\\Games\\Warcraft III\\replay\\\r\n"
        "FileListBox1Directory=C:\\Replays\r\nDirectoryListBox1Directory=C:\\Replays\r\n\r\n"
        "[Form2]\r\nDirectoryListBox1Directory=C:\\Replays\r\n\r\n[Other]\r\n";
    for (int line = 0; text.size() < size; ++line)
        text += "key" + std::to_string(line) + "=a value that some other program keeps here\r\n";
    return text;
}

class SettingsFolder {
public:
    explicit SettingsFolder(std::size_t size) {
        testing_support::writeFile(file(), largeSettings(size));
    }
    fs::path file() const { return folder_.path() / "quillfen.ini"; }

private:
    testing_support::TempFolder folder_;
};

std::size_t sizeOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0)) << 20;
}

// Each round saves other values, so that every save really changes the file.
void BM_SettingsSave(benchmark::State& state) {
    const SettingsFolder folder(sizeOf(state));
    int round = 0;
    for (auto _ : state) {
        const std::string folderName = "C:\\Replays\\" + std::to_string(++round);
        TIniFile settings(folder.file().string());
        settings.WriteString("Form1", "Edit1Text", folderName + "\\replay\\");
        settings.WriteString("Form1", "FileListBox1Directory", folderName);
        settings.WriteString("Form1", "DirectoryListBox1Directory", folderName);
        settings.WriteString("Form2", "DirectoryListBox1Directory", folderName);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeOf(state)));
}

bool readAndReplace(const fs::path& file, std::string& content) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    content.resize(static_cast<std::size_t>(::lseek(in, 0, SEEK_END)));
    const bool read = ::pread(in, content.data(), content.size(), 0) == std::ssize(content);
    ::close(in);
    const fs::path temporary = file.parent_path() / ".replacement.tmp";
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    const bool written = read &&
                         ::write(out, content.data(), content.size()) == std::ssize(content) &&
                         ::fsync(out) == 0;
    return ::close(out) == 0 && written && ::rename(temporary.c_str(), file.c_str()) == 0;
}

void BM_SettingsReadAndReplaceFloor(benchmark::State& state) {
    const SettingsFolder folder(sizeOf(state));
    std::string content;
    for (auto _ : state) {
        if (!readAndReplace(folder.file(), content)) {
            state.SkipWithError("read or replace failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sizeOf(state)));
}

}  // namespace

BENCHMARK(BM_SettingsSave)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsReadAndReplaceFloor)->Arg(10)->Unit(benchmark::kMillisecond);
