// Failures that no real file system gives on demand, made by this executable's own versions of
// a few system calls: a program's definition of a C library function is the one its calls
// reach. Each passes the call on to the kernel unless a test asks for a fault.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system/FileCopy.h"
#include "platform/system/IniFiles.h"
#include "platform/system/ProfileFile.h"
#include "platform/system/posix/HostFileCopy.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"

namespace {

struct Faults {
    bool noRenameNoReplace = false;   // renameat2 as on a file system without RENAME_NOREPLACE
    bool nameTakenFirst = false;      // with it, another process takes the name just before
    bool keepTemporaryNames = false;  // the hidden temporary names can't be removed
    bool noKernelCopy = false;        // neither reflinks nor copy_file_range
    bool writesTakeNothing = false;   // write() returns 0
    bool noInotify = false;           // inotify_init1() fails, as at the limit of instances
    bool noWatchesLeft = false;       // inotify_add_watch() fails, as at the limit of watches
    bool onNetworkShare = false;      // fstatfs() tells of NFS, changed by other machines too
    int writes = 0;                   // write() calls while writesTakeNothing
    int folderReadings = 0;           // opendir() and fdopendir() calls
    int fsyncs = 0;                   // fsync() and fdatasync() calls
    const char* grownFile = nullptr;  // a file that grows by a byte at the next content copy
    // Another program makes this name the moment the copy has given its file a name.
    const char* madeAtTheLink = nullptr;
};

Faults faults;

// Another process writing the source while it is copied, at a moment of the test's choosing.
void growWhileCopying() {
    if (faults.grownFile == nullptr) return;
    const int file = ::open(std::exchange(faults.grownFile, nullptr), O_WRONLY | O_APPEND);
    ::syscall(SYS_write, file, "+", 1);
    ::close(file);
}

bool isTemporaryName(const char* name) { return std::string_view(name).starts_with(".quillfen-"); }

void makeNameAtTheLink(int folder, const char* newName) {
    if (faults.madeAtTheLink == nullptr || isTemporaryName(newName)) return;
    const int theirs = ::openat(folder, std::exchange(faults.madeAtTheLink, nullptr),
                                O_WRONLY | O_CREAT | O_EXCL, 0644);
    ::syscall(SYS_write, theirs, "theirs", 6);
    ::close(theirs);
}

}  // namespace

extern "C" {

int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName,
              unsigned int flags) noexcept {
    if (faults.noRenameNoReplace && (flags & RENAME_NOREPLACE) != 0) {
        if (faults.nameTakenFirst) {
            const int theirs = ::openat(newFolder, newName, O_WRONLY | O_CREAT | O_EXCL, 0644);
            ::syscall(SYS_write, theirs, "theirs", 6);
            ::close(theirs);
        }
        errno = EINVAL;
        return -1;
    }
    const int result = static_cast<int>(
        ::syscall(SYS_renameat2, oldFolder, oldName, newFolder, newName, flags));
    if (result == 0) makeNameAtTheLink(newFolder, newName);
    return result;
}

int linkat(int oldFolder, const char* oldName, int newFolder, const char* newName,
           int flags) noexcept {
    const int result =
        static_cast<int>(::syscall(SYS_linkat, oldFolder, oldName, newFolder, newName, flags));
    if (result == 0) makeNameAtTheLink(newFolder, newName);
    return result;
}

int unlinkat(int folder, const char* name, int flags) noexcept {
    if (faults.keepTemporaryNames && isTemporaryName(name)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == FICLONE) growWhileCopying();
    if (faults.noKernelCopy && request == FICLONE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, argument));
}

ssize_t copy_file_range(int from, off64_t* fromOffset, int to, off64_t* toOffset,
                        std::size_t length, unsigned int flags) {
    growWhileCopying();
    if (faults.noKernelCopy) {
        errno = EXDEV;
        return -1;
    }
    return ::syscall(SYS_copy_file_range, from, fromOffset, to, toOffset, length, flags);
}

// A write that takes nothing forever would hang a loop that asks again; after a while this one
// fails instead, so that such a loop shows in the count of calls rather than as a hang.
ssize_t write(int fd, const void* data, std::size_t size) {
    growWhileCopying();
    if (faults.writesTakeNothing && ++faults.writes < 1000) return 0;
    if (faults.writesTakeNothing) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_write, fd, data, size);
}

DIR* opendir(const char* name) {
    ++faults.folderReadings;
    static const auto next = reinterpret_cast<DIR* (*)(const char*)>(::dlsym(RTLD_NEXT, "opendir"));
    return next(name);
}

DIR* fdopendir(int fd) {
    ++faults.folderReadings;
    static const auto next = reinterpret_cast<DIR* (*)(int)>(::dlsym(RTLD_NEXT, "fdopendir"));
    return next(fd);
}

int inotify_init1(int flags) noexcept {
    if (faults.noInotify) {
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_inotify_init1, flags));
}

int inotify_add_watch(int fd, const char* path, std::uint32_t mask) noexcept {
    if (faults.noWatchesLeft) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_inotify_add_watch, fd, path, mask));
}

int fstatfs(int fd, struct statfs* status) noexcept {
    const int result = static_cast<int>(::syscall(SYS_fstatfs, fd, status));
    if (result == 0 && faults.onNetworkShare) status->f_type = NFS_SUPER_MAGIC;
    return result;
}

int fsync(int fd) {
    ++faults.fsyncs;
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

int fdatasync(int fd) {
    ++faults.fsyncs;
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

}  // extern "C"

namespace {

namespace fs = std::filesystem;
using sys::copyHostFile;
using sys::TemporaryFile;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

class HostCopyFaultTest : public testing::Test {
protected:
    fs::path source() const { return temp_.path() / "from/game.w3g"; }
    fs::path to() const { return temp_.path() / "to"; }
    fs::path target() const { return to() / "game.w3g"; }

    void SetUp() override {
        writeFile(source(), content_);
        fs::create_directories(to());
    }
    void TearDown() override { faults = {}; }

    TempFolder temp_;
    const std::string content_ = std::string(100'000, 'r');
};

TEST_F(HostCopyFaultTest, WithoutRenameNoReplaceTheCopyIsLinkedToItsName) {
    faults.noRenameNoReplace = true;

    ASSERT_FALSE(copyHostFile(source(), target(), TemporaryFile::Named));

    EXPECT_EQ(namesIn(to()), std::set<std::string>{"game.w3g"});
    EXPECT_EQ(readFile(target()), content_);
}

TEST_F(HostCopyFaultTest, WithoutRenameNoReplaceANameTakenMeanwhileStaysTheirs) {
    faults.noRenameNoReplace = true;
    faults.nameTakenFirst = true;

    EXPECT_EQ(copyHostFile(source(), target(), TemporaryFile::Named), std::errc::file_exists);

    EXPECT_EQ(namesIn(to()), std::set<std::string>{"game.w3g"});
    EXPECT_EQ(readFile(target()), "theirs");
}

// Once the copy has its name it has succeeded; the hidden name it could not remove goes at the
// next copy into the folder.
TEST_F(HostCopyFaultTest, TemporaryNameThatStaysAfterTheLinkGoesAtTheNextCopy) {
    faults.noRenameNoReplace = true;
    faults.keepTemporaryNames = true;

    EXPECT_FALSE(copyHostFile(source(), target(), TemporaryFile::Named));

    EXPECT_EQ(readFile(target()), content_);
    std::set<std::string> names = namesIn(to());
    ASSERT_EQ(names.size(), 2u);
    names.erase("game.w3g");
    EXPECT_TRUE(isTemporaryName(names.begin()->c_str())) << *names.begin();

    faults = {};
    ASSERT_FALSE(copyHostFile(source(), to() / "next.w3g", TemporaryFile::Named));
    EXPECT_EQ(namesIn(to()), (std::set<std::string>{"game.w3g", "next.w3g"}));
}

// "GAME.W3G" appears while the copy of "game.w3g" is made, too late for the look before the
// copy and too soon for the no-replace call to know: the copy gives its name back and fails.
TEST_F(HostCopyFaultTest, NameInAnotherCaseMadeDuringTheCopyFailsItAndStaysAlone) {
    const struct {
        const char* name;
        TemporaryFile temporary;
        bool noRenameNoReplace;
    } ways[] = {{"linked anonymous file", TemporaryFile::Anonymous, false},
                {"renamed named file", TemporaryFile::Named, false},
                {"linked named file", TemporaryFile::Named, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        faults.noRenameNoReplace = way.noRenameNoReplace;
        faults.madeAtTheLink = "GAME.W3G";

        EXPECT_EQ(copyHostFile(source(), target(), way.temporary), std::errc::file_exists);

        EXPECT_EQ(faults.madeAtTheLink, nullptr) << "the name was not made at the link";
        EXPECT_EQ(namesIn(to()), std::set<std::string>{"GAME.W3G"});
        EXPECT_EQ(readFile(to() / "GAME.W3G"), "theirs");
        fs::remove(to() / "GAME.W3G");
    }
}

// The source grows (or is rewritten) once its copy has begun, whichever way the content goes.
TEST_F(HostCopyFaultTest, SourceChangedDuringTheCopyFailsAndLeavesNothing) {
    const std::string grown = source().string();
    for (const bool kernelCopy : {true, false}) {
        for (const TemporaryFile temporary : {TemporaryFile::Anonymous, TemporaryFile::Named}) {
            faults.noKernelCopy = !kernelCopy;
            faults.grownFile = grown.c_str();
            EXPECT_EQ(copyHostFile(source(), target(), temporary),
                      std::errc::device_or_resource_busy);
            EXPECT_EQ(faults.grownFile, nullptr) << "the source was not written during the copy";
            EXPECT_TRUE(namesIn(to()).empty());
        }
    }
}

TEST_F(HostCopyFaultTest, WriteThatTakesNothingFailsAtOnce) {
    faults.noKernelCopy = true;
    faults.writesTakeNothing = true;

    for (const TemporaryFile temporary : {TemporaryFile::Anonymous, TemporaryFile::Named}) {
        faults.writes = 0;
        EXPECT_EQ(copyHostFile(source(), target(), temporary), std::errc::io_error);
        EXPECT_EQ(faults.writes, 1);
        EXPECT_TRUE(namesIn(to()).empty());
    }
}

TEST(ProfileFileFaultTest, WriteThatTakesNothingLeavesTheOldFile) {
    const TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    faults.writesTakeNothing = true;

    EXPECT_FALSE(sys::writeProfileString(file.string(), "Form1", "Edit1Text", "C:\\New"));

    faults = {};
    EXPECT_EQ(readFile(file), "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    EXPECT_EQ(namesIn(temp.path()), std::set<std::string>{"quillfen.ini"});
}

// The copy's one look at the target folder both finds a name that differs only in case and
// makes sure the name is free.
TEST(FileCopyFolderReadingTest, TheTargetFolderIsReadOnce) {
    testing_support::FakeHost host;
    writeFile(host.driveC() / "Replays" / "Ladder.w3g", "replay");
    fs::create_directories(host.driveC() / "Games" / "replay");
    host.install();
    faults.folderReadings = 0;

    ASSERT_FALSE(
        sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)", R"(C:\Games\replay\/Ladder.w3g)"));

    EXPECT_EQ(faults.folderReadings, 1);
}

// The folder's names, once read, serve the copies that follow; a name they may hold is made
// sure of by reading the folder again.
TEST_F(HostCopyFaultTest, CopiesIntoAnUnchangedFolderReadItOnce) {
    for (int i = 0; i < 1000; ++i) writeFile(to() / ("replay " + std::to_string(i) + ".w3g"), "");
    faults.folderReadings = 0;

    ASSERT_FALSE(copyHostFile(source(), to() / "first.w3g"));
    ASSERT_FALSE(copyHostFile(source(), to() / "second.w3g"));
    ASSERT_FALSE(copyHostFile(source(), to() / "third.w3g"));
    EXPECT_EQ(faults.folderReadings, 1);

    EXPECT_EQ(copyHostFile(source(), to() / "REPLAY 7.W3G"), std::errc::file_exists);
    EXPECT_EQ(faults.folderReadings, 2);
}

// Why no watch would tell of every change in the target folder.
struct NoWatch {
    const char* name;
    bool Faults::*fault;
};

std::string nameOfNoWatch(const testing::TestParamInfo<NoWatch>& noWatch) {
    return noWatch.param.name;
}

class NoWatchTest : public HostCopyFaultTest, public testing::WithParamInterface<NoWatch> {};

INSTANTIATE_TEST_SUITE_P(Faults, NoWatchTest,
                         testing::Values(NoWatch{"NoInotify", &Faults::noInotify},
                                         NoWatch{"NoWatchesLeft", &Faults::noWatchesLeft},
                                         NoWatch{"NetworkShare", &Faults::onNetworkShare}),
                         nameOfNoWatch);

TEST_P(NoWatchTest, EveryCopyReadsTheFolder) {
    faults.*GetParam().fault = true;
    faults.folderReadings = 0;

    ASSERT_FALSE(copyHostFile(source(), to() / "first.w3g"));
    writeFile(to() / "GAME.W3G", "theirs");
    EXPECT_EQ(copyHostFile(source(), to() / "game.w3g"), std::errc::file_exists);
    ASSERT_FALSE(copyHostFile(source(), to() / "second.w3g"));

    // Each copy that gets its name reads the folder again, for a name that came meanwhile.
    EXPECT_EQ(faults.folderReadings, 5);
    EXPECT_EQ(readFile(to() / "GAME.W3G"), "theirs");
}

// Only the replacement's content must be on disk before it takes the file's name; four
// writes in one sequence are one replacement.
TEST(ProfileFileFaultTest, ASaveOfFourValuesFlushesOnce) {
    const TempFolder temp;
    const fs::path file = temp.path() / "quillfen.ini";
    writeFile(file, "[Form1]\r\nEdit1Text=C:\\Games\r\n");
    faults.fsyncs = 0;
    {
        TIniFile settings(file.string());
        settings.WriteString("Form1", "Edit1Text", "C:\\New");
        settings.WriteString("Form1", "FileListBox1Directory", "C:\\Replays");
        settings.WriteString("Form1", "DirectoryListBox1Directory", "C:\\Replays");
        settings.WriteString("Form2", "DirectoryListBox1Directory", "C:\\Replays");
    }
    EXPECT_EQ(faults.fsyncs, 1);
    EXPECT_EQ(readFile(file),
              "[Form1]\r\nEdit1Text=C:\\New\r\nFileListBox1Directory=C:\\Replays\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n\r\n[Form2]\r\n"
              "DirectoryListBox1Directory=C:\\Replays\r\n");
}

}  // namespace
