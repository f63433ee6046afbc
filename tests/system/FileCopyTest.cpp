/*
 * Checks that a file copy either lands whole under a free name or fails with a reason and leaves
 * nothing of its own behind. The first tests call copyHostFile on host paths, many with both kinds
 * of temporary file; FileCopyTest at the end calls copyFileNoOverwrite with Windows paths on a
 * fake host. Rival, killed and dead copies are real forked processes, which report through shared
 * memory, a pipe or their exit status, since an expectation that fails in a child does not fail
 * the parent's test. Names of a target folder are kept between copies in one process, so several
 * tests depend on the order of their copies.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/system/FileCopy.h"
#include "platform/system/posix/HostFileCopy.h"
#include "platform/system/posix/HostFiles.h"
#include "tests/support/FakeHost.h"
#include "tests/support/FileSystemFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using sys::copyHostFile;
using sys::TemporaryFile;
using testing_support::FakeHost;
using testing_support::namesIn;
using testing_support::PermissionBitsHold;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::Tmpfs;
using testing_support::writeFile;

// Looks at the name itself and not at what a link points to. When the call fails, the expectation
// is recorded and a zeroed status comes back.
struct stat statusOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status;
}

void setModificationTime(const fs::path& file, timespec time) {
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The multiplier is odd, so 256 neighbouring bytes within a block all differ, and the second term
// shifts the pattern by one for each 4096-byte block: byte 0 is 0, byte 1 is 131 and byte 4096 is
// 1. A block that is lost, repeated or swapped with a near one therefore shows when contents are
// compared; the pattern repeats after 1 MiB.
std::string patterned(std::size_t size) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 131 + i / 4096);
    return content;
}

// GoogleTest puts this text into the test's name, where it accepts letters, digits and
// underscores.
std::string nameOfTemporaryFile(const testing::TestParamInfo<TemporaryFile>& kind) {
    return kind.param == TemporaryFile::Anonymous ? "Anonymous" : "Named";
}

// A source folder and a target folder in a temporary folder, for both kinds of temporary file.
class HostCopyTest : public testing::TestWithParam<TemporaryFile> {
protected:
    fs::path from() const { return temp_.path() / "from"; }
    fs::path to() const { return temp_.path() / "to"; }
    fs::path source() const { return from() / "game.w3g"; }
    fs::path target() const { return to() / "game.w3g"; }

    void SetUp() override {
        writeFile(source(), content_);
        fs::create_directories(to());
    }

    std::error_code copy(const fs::path& sourceFile, const fs::path& targetFile) const {
        return copyHostFile(sourceFile, targetFile, GetParam());
    }

    // A fresh name for each attempt, so that what one attempt left can't decide the next.
    fs::path numberedTarget(int attempt) const { return to() / ("game" + std::to_string(attempt)); }

    // Copies source() to numberedTarget(n) for each attempt n from 1 while a second process does
    // `rival(n)` at a moment that varies with n, from the start of the copy to `reachPercent`
    // percent of one copy's length; then `check(n, ourError, whatTheRivalReturned)`.
    void raceCopies(int attempts, int reachPercent, const std::function<bool(int)>& rival,
                    const std::function<void(int, std::error_code, bool)>& check) const;

    TempFolder temp_;
    // 3 MiB, which SmallFileSystemTest relies on being more than its 1 MiB file system holds.
    const std::string content_ = patterned(3 << 20);
};

// The two processes move in step. The parent publishes an attempt number and starts its copy; the
// child, spinning on that number, waits a while, runs the rival and publishes its result; the
// parent waits for that result before it checks. So `check` sees both sides finished and can look
// at the folder at rest.
void HostCopyTest::raceCopies(int attempts, int reachPercent, const std::function<bool(int)>& rival,
                              const std::function<void(int, std::error_code, bool)>& check) const {
    // Lives in memory both processes map. The child stores rivalReturned before done, and the
    // parent reads it after seeing done reach the attempt, so the result it reads belongs to that
    // attempt.
    struct Shared {
        std::atomic<int> attempt{0};
        std::atomic<int> done{0};
        std::atomic<bool> rivalReturned{false};
    };
    // Mapped as shared before the fork: ordinary memory would be copied at the fork, and neither
    // process would see what the other stores.
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared;
    std::chrono::steady_clock::duration copyTime{};
    // The time of the second copy is the one kept, as the first may also pay for cold caches. It
    // is measured before the fork, so the child has the value too.
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        const auto started = std::chrono::steady_clock::now();
        ASSERT_FALSE(copy(source(), numberedTarget(0)));
        copyTime = std::chrono::steady_clock::now() - started;
        fs::remove(numberedTarget(0));
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (int seen = 0;;) {
            const int attempt = shared->attempt.load();
            // A negative number tells the child to stop. It leaves with _exit, which runs no
            // destructors or exit handlers, so the parent's temporary folder is not removed from
            // here.
            if (attempt < 0) ::_exit(0);
            // The same number as last time means that the parent is still copying or checking, so
            // the child keeps looking.
            if (attempt == seen) continue;
            // 7919 leaves 19 when divided by 100 and shares no factor with it, so 100 attempts in
            // a row take each percentage from 0 to 99 once, in mixed order: 19, 38, 57. With a
            // reach of 125, attempt 1 waits 19 * 125 / 10000 of a copy, about 24 percent, and the
            // longest wait is about 124 percent. Dividing last keeps the whole-number arithmetic
            // from losing the fraction.
            std::this_thread::sleep_for(copyTime * (attempt * 7919 % 100) * reachPercent / 10000);
            shared->rivalReturned.store(rival(attempt));
            shared->done.store(attempt);
            seen = attempt;
        }
    }
    // Ends the child however this function is left, and waits until it is gone, so that it no
    // longer works in the temporary folder when the fixture removes it.
    const struct Reaper {
        pid_t child;
        ~Reaper() {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    } reaper{child};

    // An ASSERT inside `check` returns from that function alone, so the loop has to ask whether
    // one failed.
    for (int attempt = 1; attempt <= attempts && !HasFatalFailure(); ++attempt) {
        shared->attempt.store(attempt);
        const std::error_code error = copy(source(), numberedTarget(attempt));
        while (shared->done.load() != attempt) std::this_thread::yield();
        check(attempt, error, shared->rivalReturned.load());
    }
    shared->attempt.store(-1);
}

INSTANTIATE_TEST_SUITE_P(BothTemporaryFiles, HostCopyTest,
                         testing::Values(TemporaryFile::Anonymous, TemporaryFile::Named),
                         nameOfTemporaryFile);

TEST_P(HostCopyTest, CopiesContentNameAndModificationTime) {
    // The nanoseconds are not a round number, so a time cut to microseconds, 123'456'000, would be
    // noticed.
    const timespec modified{1'234'567'890, 123'456'789};
    setModificationTime(source(), modified);
    ASSERT_EQ(::chmod(source().c_str(), 0640), 0);

    ASSERT_FALSE(copy(source(), target()));

    EXPECT_EQ(readFile(target()), content_);
    EXPECT_EQ(namesIn(to()), std::set<std::string>{"game.w3g"});
    const struct stat status = statusOf(target());
    EXPECT_EQ(status.st_mtim.tv_sec, modified.tv_sec);
    EXPECT_EQ(status.st_mtim.tv_nsec, modified.tv_nsec);
    // The mask can't be read without setting it, so it is set to 0 and put back at once. With a
    // mask of 077 the expected mode of the copy is 0600, with 022 it is 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 07777, 0640 & ~mask);
    EXPECT_EQ(readFile(source()), content_);
}

TEST_P(HostCopyTest, CopiesAReadOnlyAndAnEmptyFile) {
    // With no write bit on the source, the copy must end up without one too, although its content
    // had to be written first.
    ASSERT_EQ(::chmod(source().c_str(), 0444), 0);
    writeFile(from() / "empty.w3g", "");

    ASSERT_FALSE(copy(source(), target()));
    ASSERT_FALSE(copy(from() / "empty.w3g", to() / "empty.w3g"));

    EXPECT_EQ(readFile(target()), content_);
    EXPECT_EQ(statusOf(target()).st_mode & 0222, 0u);
    EXPECT_EQ(readFile(to() / "empty.w3g"), "");
}

TEST_P(HostCopyTest, KeepsANameThatIsNotUtf8ByteForByte) {
    // The byte cf opens a two-byte sequence in UTF-8, but f0 can't continue it, so any conversion
    // of the name on the way would change or reject it.
    const std::string name = "\xcf\xf0\xe8\xe2\xe5\xf2.w3g";  // "Привет" in code page 1251
    writeFile(from() / name, "replay");

    ASSERT_FALSE(copy(from() / name, to() / name));

    EXPECT_EQ(namesIn(to()), std::set<std::string>{name});
    EXPECT_EQ(readFile(to() / name), "replay");
}

TEST_P(HostCopyTest, SecondCopyOfTheSameFileFailsAndLeavesTheFirst) {
    ASSERT_FALSE(copy(source(), target()));
    // The source now differs from the first copy, so a second copy that overwrote the target would
    // show in its content.
    writeFile(source(), "changed since");

    EXPECT_EQ(copy(source(), target()), std::errc::file_exists);
    EXPECT_EQ(readFile(target()), content_);
}

// How a copy is made to fail: what the case prepares, and what the copy is asked to do.
struct FailureCase {
    const char* what;
    // Empty when the case needs nothing beyond the source file and an empty target folder.
    std::function<void(const fs::path& from, const fs::path& to)> prepare;
    const char* source;  // relative to the source folder
    const char* target;  // relative to the target folder
    std::errc reason;
};

// Each row is run in a temporary folder of its own, so rows can spoil it freely. Where a row puts
// a file at the target it writes "theirs" into it, the text the test looks for afterwards.
const FailureCase failureCases[] = {
    {"missing source", {}, "missing.w3g", "game.w3g", std::errc::no_such_file_or_directory},
    {"source is a folder",
     [](const fs::path& from, const fs::path&) { fs::create_directory(from / "folder.w3g"); },
     "folder.w3g", "game.w3g", std::errc::is_a_directory},
    {"source is a FIFO",
     [](const fs::path& from, const fs::path&) {
         // Opening a FIFO for reading normally blocks until a writer comes, so a copy that did so
         // would hang here instead of failing.
         ASSERT_EQ(::mkfifo((from / "fifo.w3g").c_str(), 0644), 0);
     },
     "fifo.w3g", "game.w3g", std::errc::invalid_argument},
    {"unreadable source",
     [](const fs::path& from, const fs::path&) { fs::permissions(from / "game.w3g", {}); },
     "game.w3g", "game.w3g", std::errc::permission_denied},
    {"target exists",
     [](const fs::path&, const fs::path& to) { writeFile(to / "game.w3g", "theirs"); }, "game.w3g",
     "game.w3g", std::errc::file_exists},
    {"target is a dangling link",
     [](const fs::path&, const fs::path& to) {
         // The name is taken though nothing stands behind it. A copy that wrote through the link
         // would create "nowhere", which the comparison of names would reveal.
         fs::create_symlink(to / "nowhere", to / "game.w3g");
     },
     "game.w3g", "game.w3g", std::errc::file_exists},
    {"target is a folder",
     [](const fs::path&, const fs::path& to) { fs::create_directory(to / "game.w3g"); }, "game.w3g",
     "game.w3g", std::errc::file_exists},
    {"target names no file", {}, "game.w3g", "", std::errc::is_a_directory},
    {"missing target folder",
     {},
     "game.w3g",
     "missing/game.w3g",
     std::errc::no_such_file_or_directory},
    {"target folder is a file",
     [](const fs::path&, const fs::path& to) { writeFile(to / "file", "theirs"); }, "game.w3g",
     "file/game.w3g", std::errc::not_a_directory},
    {"unwritable target folder",
     [](const fs::path&, const fs::path& to) {
         // The folder can still be listed and entered, but no name can be added to it.
         fs::permissions(to, fs::perms::owner_read | fs::perms::owner_exec);
     },
     "game.w3g", "game.w3g", std::errc::permission_denied},
};

TEST_P(HostCopyTest, FailsWithTheReasonAndTouchesNothing) {
    for (const FailureCase& failure : failureCases) {
        SCOPED_TRACE(failure.what);
        TempFolder temp;
        const fs::path from = temp.path() / "from";
        const fs::path to = temp.path() / "to";
        writeFile(from / "game.w3g", content_);
        fs::create_directories(to);
        if (failure.prepare) failure.prepare(from, to);
        // Taken after the preparation, so that it holds what the case put there and any further
        // name comes from the copy.
        const auto before = namesIn(to);

        // Without it root would read the unreadable source and write into the unwritable folder.
        // It starts after the preparation and, being declared after `temp`, ends before that
        // folder is removed.
        const PermissionBitsHold permissionBitsHold;
        // The target is joined as text: an empty one gives a path that ends in a slash, which
        // names a folder and no file.
        const std::error_code error =
            copyHostFile(from / failure.source, to.string() + "/" + failure.target, GetParam());

        EXPECT_EQ(error, failure.reason) << error.message();
        // The case with the unwritable folder took the write permission away; it is given back
        // before the folder is examined.
        fs::permissions(to, fs::perms::owner_all);
        EXPECT_EQ(namesIn(to), before);
        // Applies to the row that made a file there beforehand. In the others the name is absent,
        // a folder or a dangling link, for which this is false.
        if (fs::is_regular_file(to / "game.w3g")) {
            EXPECT_EQ(readFile(to / "game.w3g"), "theirs");
        }
    }
}

TEST_P(HostCopyTest, SourceThatIsTheTargetFails) {
    // The name is taken by the source itself. Opening it for writing with truncation would destroy
    // the replay, hence the look at its content.
    EXPECT_EQ(copy(source(), source()), std::errc::file_exists);
    EXPECT_EQ(readFile(source()), content_);
    EXPECT_EQ(namesIn(from()), std::set<std::string>{"game.w3g"});
}

TEST_P(HostCopyTest, TargetThatDiffersOnlyInCaseExists) {
    // Beyond ASCII, the pairs cover Cyrillic, Latin letters with an umlaut and Greek, with
    // capitals on either side, so folding the letters A to Z alone would not pass.
    const struct {
        const char* existing;
        const char* target;
    } pairs[] = {
        {"Game.W3G", "game.w3g"},
        {"ИГРА.w3g", "игра.w3g"},
        {"ёж Ärger.w3g", "Ёж äRGER.w3g"},
        {"ΣΩ.w3g", "σω.w3g"},
    };
    for (const auto& [existing, target] : pairs) {
        SCOPED_TRACE(target);
        writeFile(to() / existing, "theirs");

        EXPECT_EQ(copy(source(), to() / target), std::errc::file_exists);

        // The host's file system tells the two spellings apart, so a copy made by mistake would
        // stand beside the existing file and be found here.
        EXPECT_FALSE(fs::exists(to() / target));
        EXPECT_EQ(readFile(to() / existing), "theirs");
    }
}

TEST_P(HostCopyTest, NamesThatOnlyLookAlikeAreDifferent) {
    // A name that merely begins like the target must not block it, and neither must one that
    // differs in an accent: a comparison that ignored accents would refuse this copy.
    writeFile(to() / "game.w3g.bak", "theirs");
    writeFile(to() / "gam\xc3\xa9.w3g", "theirs");  // "gamé"

    ASSERT_FALSE(copy(source(), target()));
    EXPECT_EQ(readFile(target()), content_);
}

// A second process links its own file to each target name while the copy runs. Whoever comes
// second must fail: the target is either that process's file untouched or the copy whole.
TEST_P(HostCopyTest, NeverOverwritesAFileCreatedWhileItCopies) {
    const fs::path theirs = temp_.path() / "theirs.w3g";
    writeFile(theirs, "theirs");
    // Smaller than the fixture's content, as it is copied 200 times.
    writeFile(source(), patterned(256 << 10));
    constexpr int attempts = 200;
    int ours = 0;
    // Hard links share an inode, so this number tells later whose file a target name leads to,
    // without reading it.
    const ino_t theirInode = statusOf(theirs).st_ino;
    const std::string content = readFile(source());
    // The links spread over the whole length of a copy, and a little after.
    ASSERT_NO_FATAL_FAILURE(raceCopies(
        attempts, 125,
        [&](int attempt) { return ::link(theirs.c_str(), numberedTarget(attempt).c_str()) == 0; },
        [&](int attempt, std::error_code error, bool theyLinked) {
            const bool isTheirs = statusOf(numberedTarget(attempt)).st_ino == theirInode;
            // link() either takes a free name or fails when it is taken, in one step, so its
            // result says who came first. If the rival got the name, the copy must report
            // file_exists; if not, the copy must have succeeded with a file of its own.
            if (theyLinked) {
                ASSERT_EQ(error, std::errc::file_exists) << attempt << ": " << error.message();
                ASSERT_TRUE(isTheirs) << attempt;
            } else {
                ++ours;
                ASSERT_FALSE(error) << attempt << ": " << error.message();
                ASSERT_FALSE(isTheirs) << attempt;
                ASSERT_EQ(readFile(numberedTarget(attempt)), content) << attempt;
            }
        }));

    // The linked names all lead to this one file, so a copy that had written through any of them
    // would have changed it.
    EXPECT_EQ(readFile(theirs), "theirs");
    // One name for each attempt: no temporary file stayed behind and no target is missing.
    EXPECT_EQ(namesIn(to()).size(), std::size_t{attempts});
    // How the attempts split depends on the machine, so it is printed and not checked; a split far
    // to one side means that the race was hardly run.
    std::cout << "copies that came first: " << ours << " of " << attempts << "\n";
}

// A second process copies the same replay under a name that differs only in case, at moments
// spread over the length of the copy. Windows would see the two as one file: they never both
// land, and each copy that reports success has its file there.
TEST_P(HostCopyTest, TwoCopiesUnderNamesDifferingOnlyInCaseNeverBothLand) {
    writeFile(source(), patterned(256 << 10));
    // Attempt 7 sets "GAME7" against "game7", which the host's file system would keep side by side
    // if both copies went through.
    const auto theirName = [&](int attempt) { return to() / ("GAME" + std::to_string(attempt)); };
    constexpr int attempts = 200;
    int neither = 0;
    ASSERT_NO_FATAL_FAILURE(raceCopies(
        attempts, 100, [&](int attempt) { return !copy(source(), theirName(attempt)); },
        [&](int attempt, std::error_code error, bool theyCopied) {
            const bool weCopied = !error;
            // Checked in both directions: a success must have its file, and a failure must leave
            // none under its name.
            ASSERT_EQ(fs::exists(numberedTarget(attempt)), weCopied) << attempt;
            ASSERT_EQ(fs::exists(theirName(attempt)), theyCopied) << attempt;
            ASSERT_FALSE(weCopied && theyCopied) << attempt << ": both landed";
            // Both copies may give way to each other. That is allowed, and counted to show how
            // often it happens.
            if (!weCopied && !theyCopied) ++neither;
        }));
    std::cout << "attempts in which each saw the other: " << neither << " of " << attempts << "\n";
}

// The game may still be writing the replay: a source that another process appends to while it
// is copied fails the copy, which leaves nothing and never follows the source's growth.
TEST_P(HostCopyTest, SourceWrittenWhileItIsCopiedFailsAndLeavesNothing) {
    struct Shared {
        std::atomic<bool> appending{false};
        std::atomic<bool> stop{false};
    };
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared;
    // Compared at the end to prove that the writer really wrote; otherwise the copies would have
    // met no change at all.
    const off_t sizeAtStart = statusOf(source()).st_size;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(source().c_str(), O_WRONLY | O_APPEND);
        const std::string block(4096, 'g');
        // Set just before the first write. The parent waits for it, so that its copies do not run
        // before the writer is ready.
        shared->appending.store(true);
        // A writer as the game is, a little at a time, and never filling the disk.
        for (int blocks = 0; blocks < 16384 && !shared->stop.load(); ++blocks) {
            // Stops at the first failed write. With 16384 blocks of 4096 bytes at most, the source
            // grows by no more than 64 MiB.
            if (::write(out, block.data(), block.size()) <= 0) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::_exit(0);
    }
    while (!shared->appending.load()) std::this_thread::yield();

    // A copy that the writer happened to leave alone from start to end is a true copy; any
    // other fails.
    int refused = 0;
    // Three refusals are enough; the limit of 50 ends the loop if the copies keep slipping between
    // two writes.
    for (int attempt = 0; attempt < 50 && refused < 3; ++attempt) {
        const std::error_code error = copy(source(), target());
        if (error) {
            ASSERT_EQ(error, std::errc::device_or_resource_busy) << error.message();
            ++refused;
            // Covers the temporary file as well as the target, since every name in the folder
            // counts.
            EXPECT_TRUE(namesIn(to()).empty()) << attempt;
        } else {
            const std::string copied = readFile(target());
            // The source only grows, by blocks of 'g', so a true copy is the original content
            // followed by some number of them. Anything else would be a mixture of two states.
            EXPECT_EQ(copied, content_ + std::string(copied.size() - content_.size(), 'g'))
                << attempt;
            // Otherwise the next attempt would fail because the name is taken, and not because of
            // the writer.
            fs::remove(target());
        }
    }
    shared->stop.store(true);
    ::waitpid(child, nullptr, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(statusOf(source()).st_size, sizeAtStart);
}

// A copy keeps the source's holes: a 1 GiB file with two blocks of data takes two blocks.
TEST_P(HostCopyTest, SparseSourceGivesASparseCopy) {
    // 1 GiB, in which the data stands at the start and at 512 MiB.
    constexpr off_t size = off_t{1} << 30;
    const std::string block(4096, 's');
    {
        // Truncating drops the patterned content that SetUp wrote, so the file starts without any
        // data blocks.
        const int out = ::open(source().c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::pwrite(out, block.data(), block.size(), 0), 4096);
        ASSERT_EQ(::pwrite(out, block.data(), block.size(), size / 2), 4096);
        // Extends the file past its last data, which leaves a hole at the end as well as the one
        // in the middle.
        ASSERT_EQ(::ftruncate(out, size), 0);
        ::close(out);
    }

    ASSERT_FALSE(copy(source(), target()));

    const struct stat copied = statusOf(target());
    EXPECT_EQ(copied.st_size, size);
    // st_blocks counts units of 512 bytes. The two blocks of data make 16 of them, and a filled
    // copy would need 2,097,152; the limit of 1 MiB leaves room for file systems that allocate in
    // larger pieces.
    EXPECT_LE(copied.st_blocks * 512, 1 << 20) << "the holes were filled";
    const int in = ::open(target().c_str(), O_RDONLY);
    std::string read(4096, '\0');
    EXPECT_EQ(::pread(in, read.data(), read.size(), size / 2), 4096);
    EXPECT_EQ(read, block);
    // The last 4096 bytes lie in the final hole: a copy that ended with its last data would have
    // nothing to read here.
    EXPECT_EQ(::pread(in, read.data(), read.size(), size - 4096), 4096);
    EXPECT_EQ(read, std::string(4096, '\0'));
    ::close(in);
}

// Copies through a named temporary file, killed at any moment: the next copy into the folder
// removes what they left, and the targets they finished are whole.
TEST(HostCopyKillTest, CopiesKilledAtAnyMomentLeaveNothingForLong) {
    TempFolder temp;
    const fs::path source = temp.path() / "game.w3g";
    const fs::path to = temp.path() / "to";
    const std::string content = patterned(2 << 20);
    writeFile(source, content);
    fs::create_directories(to);
    // A fixed seed, so the waits are the same in each run, though where a copy stands at that
    // moment still varies.
    std::mt19937 random(7);
    std::size_t mostLeft = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (int round = 0;; ++round) {
                // Made of the child's number and the round, so no two copies want the same name
                // and none is refused for that reason.
                const fs::path target =
                    to / ("copy" + std::to_string(kill) + "-" + std::to_string(round) + ".w3g");
                if (copyHostFile(source, target, TemporaryFile::Named)) ::_exit(1);
            }
        }
        // Between 0 and 9,999 microseconds, so a child may die before its first copy or after
        // several.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::size_t left = 0;
        for (const std::string& name : namesIn(to)) {
            // Temporary files may be left behind by a kill and are just counted. Any other name is
            // a finished target, which must be whole however suddenly its process ended.
            if (name.starts_with(".quillfen-")) {
                ++left;
            } else {
                ASSERT_EQ(readFile(to / name), content) << name;
            }
        }
        mostLeft = std::max(mostLeft, left);
    }
    std::cout << "temporary files left at most: " << mostLeft << "\n";

    // This copy uses the other kind of temporary file, so it shows that clearing away named
    // leftovers does not depend on the kind a copy uses itself.
    ASSERT_FALSE(copyHostFile(source, to / "last.w3g", TemporaryFile::Anonymous));
    for (const std::string& name : namesIn(to)) EXPECT_FALSE(name.starts_with(".")) << name;
}

// Runs `work` in a child process, and waits for it to end well.
void inAnotherProcess(const std::function<void()>& work) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The work reports a failure by leaving with _exit(1), which arrives here as a status other
    // than 0. Death by a signal fails the check too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

std::string fillerName(int i) { return "filler " + std::to_string(i) + ".w3g"; }

// Makes `count` empty files in `folder`.
void makeFiles(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / fillerName(i);
        // A failed open gives -1, which close refuses, so one assertion covers both calls.
        ASSERT_EQ(::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 0);
    }
}

int inotifyQueueLength() {
    std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
    int events = 0;
    // 0 stands for a limit that can't be read, as on a system without this file; the test that
    // depends on the limit is then skipped.
    return limit >> events ? events : 0;
}

// What happens to the target folder between two copies: what `before` leaves there before the
// first copy, and what `change` does after it. `elsewhere` is a folder beside it. The second
// copy, to "game.w3g", fails when the folder then holds that name in another case.
struct FolderChange {
    // Becomes part of the test's name, and is what the test recognises the "ChangesLost" case by.
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> before;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> change;
    bool refused;
};

std::string nameOfFolderChange(const testing::TestParamInfo<FolderChange>& change) {
    return change.param.name;
}

// The cases cover names that appear, names that go away, a folder that is itself exchanged, and
// changes that were not all reported. Those with `refused` true end with a form of GAME.W3G in the
// folder; in the other two it is gone, so a name kept too long would wrongly block the copy.
const FolderChange folderChanges[] = {
    {"MadeByAnotherProcess",
     {},
     [](const fs::path& folder, const fs::path&) {
         inAnotherProcess([&] { writeFile(folder / "GAME.W3G", "theirs"); });
     },
     true},
    {"RenamedIntoTheFolder",
     {},
     [](const fs::path& folder, const fs::path& elsewhere) {
         writeFile(elsewhere / "theirs.w3g", "theirs");
         // A file moved in from elsewhere is reported by inotify as a move and not as a creation,
         // so this is a case apart from a file made in place.
         fs::rename(elsewhere / "theirs.w3g", folder / "Game.w3g");
     },
     true},
    {"RenamedInTheFolder",
     [](const fs::path& folder, const fs::path&) { writeFile(folder / "other.w3g", "theirs"); },
     [](const fs::path& folder, const fs::path&) {
         fs::rename(folder / "other.w3g", folder / "GAME.w3g");
     },
     true},
    {"LinkedIntoTheFolder",
     {},
     [](const fs::path& folder, const fs::path& elsewhere) {
         writeFile(elsewhere / "theirs.w3g", "theirs");
         // A link gives an existing file a further name here, without any file being opened or
         // written in this folder.
         fs::create_hard_link(elsewhere / "theirs.w3g", folder / "gAME.w3g");
     },
     true},
    {"MadeAsAFolder",
     {},
     [](const fs::path& folder, const fs::path&) { fs::create_directory(folder / "Game.W3G"); },
     true},
    {"DeletedSince",
     [](const fs::path& folder, const fs::path&) { writeFile(folder / "GAME.W3G", "theirs"); },
     [](const fs::path& folder, const fs::path&) { fs::remove(folder / "GAME.W3G"); }, false},
    {"RenamedAwaySince",
     [](const fs::path& folder, const fs::path&) { writeFile(folder / "GAME.W3G", "theirs"); },
     [](const fs::path& folder, const fs::path& elsewhere) {
         // The name leaves the folder without being deleted, which inotify reports differently
         // from the removal in the case before.
         fs::rename(folder / "GAME.W3G", elsewhere / "GAME.W3G");
     },
     false},
    {"FolderReplacedByAnother",
     {},
     [](const fs::path& folder, const fs::path& elsewhere) {
         // The new folder is filled before it takes the old one's place, so nothing happens inside
         // the folder under watch; the same path simply leads to another folder.
         writeFile(elsewhere / "new" / "GAME.W3G", "theirs");
         fs::rename(folder, elsewhere / "old");
         fs::rename(elsewhere / "new", folder);
     },
     true},
    {"FolderMadeAgain",
     {},
     [](const fs::path& folder, const fs::path&) {
         // The path stays the same while the folder is a new one, which may even be given the
         // inode number of the old.
         fs::remove_all(folder);
         writeFile(folder / "GAME.W3G", "theirs");
     },
     true},
    // More changes than inotify queues, and none of them a new name, many of which would have the
    // folder read anyway: the last change, which matters, is lost.
    {"ChangesLost",
     [](const fs::path& folder, const fs::path&) { makeFiles(folder, inotifyQueueLength()); },
     [](const fs::path& folder, const fs::path&) {
         // Different names keep the kernel from merging the events. When removals are watched, as
         // many of them as the queue holds leave no room for the event of GAME.W3G, and a general
         // notice of overflow takes its place.
         for (int i = 0; i < inotifyQueueLength(); ++i) fs::remove(folder / fillerName(i));
         writeFile(folder / "GAME.W3G", "theirs");
     },
     true},
};

// The target folder's names are kept between copies, so these copies follow one another into
// one folder.
class TargetFolderChangeTest : public testing::TestWithParam<FolderChange> {
protected:
    fs::path to() const { return temp_.path() / "to"; }
    fs::path elsewhere() const { return temp_.path() / "elsewhere"; }
    fs::path source() const { return temp_.path() / "game.w3g"; }

    void SetUp() override {
        writeFile(source(), content_);
        fs::create_directories(elsewhere());
        fs::create_directories(to());
    }

    TempFolder temp_;
    const std::string content_ = patterned(64 << 10);
};

INSTANTIATE_TEST_SUITE_P(Changes, TargetFolderChangeTest, testing::ValuesIn(folderChanges),
                         nameOfFolderChange);

TEST_P(TargetFolderChangeTest, TheNextCopySeesTheChange) {
    const FolderChange& change = GetParam();
    if (std::string_view(change.name) == "ChangesLost" && inotifyQueueLength() == 0)
        GTEST_SKIP() << "no inotify queue length to exceed";
    if (change.before) change.before(to(), elsewhere());
    // Makes the copying code read the folder and keep its names. Without this copy there would be
    // nothing out of date for the change to expose.
    ASSERT_FALSE(copyHostFile(source(), to() / "first.w3g"));
    change.change(to(), elsewhere());
    // Taken after the change, so a refused copy must leave the folder as the change left it.
    const auto before = namesIn(to());

    const std::error_code error = copyHostFile(source(), to() / "game.w3g");

    if (change.refused) {
        EXPECT_EQ(error, std::errc::file_exists) << error.message();
        EXPECT_EQ(namesIn(to()), before);
    } else {
        ASSERT_FALSE(error) << error.message();
        EXPECT_EQ(readFile(to() / "game.w3g"), content_);
    }
}

// The names kept are those of one folder: a copy into another reads that one.
TEST(TargetFolderNamesTest, ACopyIntoAnotherFolderSeesItsNames) {
    const TempFolder temp;
    writeFile(temp.path() / "game.w3g", "replay");
    fs::create_directories(temp.path() / "one");
    writeFile(temp.path() / "two" / "GAME.W3G", "theirs");

    // Leaves the names of "one" as those last kept. Judged by them, game.w3g would seem free in
    // "two", where GAME.W3G already stands.
    ASSERT_FALSE(copyHostFile(temp.path() / "game.w3g", temp.path() / "one" / "first.w3g"));
    EXPECT_EQ(copyHostFile(temp.path() / "game.w3g", temp.path() / "two" / "game.w3g"),
              std::errc::file_exists);

    EXPECT_EQ(namesIn(temp.path() / "two"), std::set<std::string>{"GAME.W3G"});
}

// A forked child's copies keep to their own: the parent still sees the names they made.
TEST(TargetFolderNamesTest, CopiesOfAForkedChildLeaveTheParentsNamesWhole) {
    const TempFolder temp;
    const fs::path source = temp.path() / "game.w3g";
    const fs::path to = temp.path() / "to";
    writeFile(source, "replay");
    fs::create_directories(to);
    // The parent has the folder's names before the fork, so the child starts with a copy of them.
    ASSERT_FALSE(copyHostFile(source, to / "first.w3g"));

    // A forked process shares inotify descriptors with its parent, and an event read by one is
    // gone for the other. If the child read from an inherited one, the parent would miss GAME.W3G,
    // which it has to find below.
    inAnotherProcess([&] {
        if (copyHostFile(source, to / "GAME.W3G") || copyHostFile(source, to / "second.w3g"))
            ::_exit(1);
    });

    EXPECT_EQ(copyHostFile(source, to / "game.w3g"), std::errc::file_exists);
    EXPECT_FALSE(fs::exists(to / "game.w3g"));
}

// Copies from several threads at once share the folder's names.
TEST(TargetFolderNamesTest, CopiesFromSeveralThreadsSeeEveryName) {
    const TempFolder temp;
    const fs::path source = temp.path() / "game.w3g";
    const fs::path to = temp.path() / "to";
    writeFile(source, "replay");
    writeFile(to / "TAKEN.W3G", "theirs");
    constexpr int threads = 4;
    constexpr int copies = 25;
    std::vector<std::thread> copiers;
    std::atomic<int> failures{0};
    for (int thread = 0; thread < threads; ++thread) {
        // The number is captured by value, since the loop changes its variable while the threads
        // run.
        copiers.emplace_back([&, thread] {
            for (int copy = 0; copy < copies; ++copy) {
                const std::string name = std::to_string(thread) + "-" + std::to_string(copy);
                // Each name, such as "2-17.w3g", is used once, so this copy must succeed. The next
                // one must be refused in every round because of TAKEN.W3G, even while other
                // threads add names.
                const bool copied = !copyHostFile(source, to / (name + ".w3g"));
                const bool refused =
                    copyHostFile(source, to / "taken.w3g") == std::errc::file_exists;
                if (!copied || !refused) ++failures;
            }
        });
    }
    for (std::thread& copier : copiers) copier.join();

    EXPECT_EQ(failures.load(), 0);
    // 4 threads with 25 copies each make 100 files, and TAKEN.W3G is the 101st.
    EXPECT_EQ(namesIn(to).size(), std::size_t{threads * copies + 1});
    EXPECT_EQ(readFile(to / "TAKEN.W3G"), "theirs");
}

// Another process's copy, at work in `folder` with its temporary file until it dies.
class CopyOfAnotherProcess {
public:
    // Returns once the child has made its temporary file, because the read from the pipe blocks
    // until the child reports. A test can therefore count that file at once.
    explicit CopyOfAnotherProcess(const fs::path& folder) {
        int made[2];
        if (::pipe(made) != 0 || (child_ = ::fork()) < 0) {
            ADD_FAILURE() << "no process for the copy: " << std::strerror(errno);
            return;
        }
        if (child_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const sys::FileDescriptor open(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
            sys::NamedTemporaryFile file;
            // A true result from create is an error, so 'n' reports a failure.
            const char created = file.create(open.get(), 0644) ? 'n' : 'y';
            if (::write(made[1], &created, 1) != 1) ::_exit(1);
            // Keeps `file` alive and in use. The child ends by a kill, which runs no destructor,
            // so its temporary file stays as after a crash.
            for (;;) ::pause();
        }
        // Starts as a failure, so a read that brings nothing fails the second check as well.
        char created = 'n';
        EXPECT_EQ(::read(made[0], &created, 1), 1);
        EXPECT_EQ(created, 'y');
        ::close(made[0]);
        ::close(made[1]);
    }
    ~CopyOfAnotherProcess() { die(); }
    CopyOfAnotherProcess(const CopyOfAnotherProcess&) = delete;
    CopyOfAnotherProcess& operator=(const CopyOfAnotherProcess&) = delete;

    // May be called more than once: the exchange sets the id to -1, after which a further call,
    // such as the destructor's, returns at once. Having waited for the process, it returns with
    // the child gone and its descriptors closed.
    void die() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(std::exchange(child_, -1), nullptr, 0);
    }

private:
    pid_t child_ = -1;
};

std::set<std::string> temporaryNamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const std::string& name : namesIn(folder))
        if (name.starts_with(".quillfen-")) names.insert(name);
    return names;
}

// A copy that dies leaves its temporary file; the next copy into the folder removes it, whether
// it was there when the folder was last read or came since, and leaves those of copies at work.
TEST(TargetFolderTemporaryFilesTest, TheNextCopyRemovesWhatDeadCopiesLeft) {
    const TempFolder temp;
    const fs::path source = temp.path() / "game.w3g";
    const fs::path to = temp.path() / "to";
    writeFile(source, "replay");
    fs::create_directories(to);
    CopyOfAnotherProcess atWorkAtTheReading(to);
    ASSERT_FALSE(copyHostFile(source, to / "first.w3g"));
    // Its process is alive, so the first copy must have left this file alone.
    ASSERT_EQ(temporaryNamesIn(to).size(), 1u) << "the file of a copy at work was removed";
    atWorkAtTheReading.die();
    // This one is made and dies between the two copies, so its file was not there at the first.
    // Together with the one just killed it makes the two dead files.
    CopyOfAnotherProcess(to).die();
    const std::set<std::string> deadOnes = temporaryNamesIn(to);
    const CopyOfAnotherProcess stillAtWork(to);
    std::set<std::string> stillAtWorks = temporaryNamesIn(to);
    // Three temporary files stand in the folder now; taking away the two dead ones leaves the name
    // of the live one.
    for (const std::string& name : deadOnes) stillAtWorks.erase(name);
    ASSERT_EQ(deadOnes.size(), 2u);
    ASSERT_EQ(stillAtWorks.size(), 1u);

    ASSERT_FALSE(copyHostFile(source, to / "second.w3g"));

    // Both dead files must go and the live one stay, so the names are compared and not just
    // counted.
    EXPECT_EQ(temporaryNamesIn(to), stillAtWorks);
}

class SmallFileSystemTest : public HostCopyTest {
protected:
    fs::path mounted() const { return temp_.path() / "small"; }

    void SetUp() override {
        // The base makes the source file before the skip is decided. A skip in SetUp keeps the
        // test body from running.
        HostCopyTest::SetUp();
        if (!tmpfs_.mounted()) GTEST_SKIP() << tmpfs_.failure();
    }

    // Members of the base come first, so temp_ exists when this mounts inside it, and the unmount
    // comes before temp_ removes its tree.
    const Tmpfs tmpfs_{mounted(), "size=1m"};
};

INSTANTIATE_TEST_SUITE_P(BothTemporaryFiles, SmallFileSystemTest,
                         testing::Values(TemporaryFile::Anonymous, TemporaryFile::Named),
                         nameOfTemporaryFile);

TEST_P(SmallFileSystemTest, FullDiskFailsAndFreesWhatItWrote) {
    const std::uint64_t freeBefore = tmpfs_.freeBlocks();

    EXPECT_EQ(copy(source(), mounted() / "game.w3g"), std::errc::no_space_on_device);

    EXPECT_TRUE(namesIn(mounted()).empty());
    // Names alone would not show a file that was unlinked but is still held open; its blocks would
    // be missing here.
    EXPECT_EQ(tmpfs_.freeBlocks(), freeBefore);
}

TEST_P(SmallFileSystemTest, CopiesAcrossFileSystems) {
    // 700 KiB fits into the 1 MiB. A file can't be renamed or linked from one file system to
    // another, so the copy can't prepare its file beside the source and move it over.
    const std::string content = patterned(700 << 10);
    writeFile(source(), content);

    ASSERT_FALSE(copy(source(), mounted() / "game.w3g"));

    EXPECT_EQ(readFile(mounted() / "game.w3g"), content);
}

// The copy as the program calls it, with Windows paths on a fake Wine prefix: C:\Replays holds
// the replays, and the game's replay folder is C:\Games\Warcraft III\replay.
class FileCopyTest : public testing::Test {
protected:
    void SetUp() override {
        writeFile(host_.driveC() / "Replays" / "Ladder.w3g", content_);
        fs::create_directories(replayFolder());
        host_.install();
    }

    // Spelt in lower case on the host, while some of the paths below write "Replay", so they have
    // to be matched without regard to case.
    fs::path replayFolder() const { return host_.driveC() / "Games" / "Warcraft III" / "replay"; }

    FakeHost host_;
    const std::string content_ = patterned(64 << 10);
};

TEST_F(FileCopyTest, LandsInTheFolderHoweverTheFolderTextEnds) {
    // The four texts lead to one folder: with both separators, with one, in other letter case, and
    // without a drive, which then comes from the working folder on C:.
    for (const char* target : {
             R"(C:\Games\Warcraft III\replay\/Ladder.w3g)",
             R"(C:\Games\Warcraft III\replay/Ladder.w3g)",
             R"(c:\games\WARCRAFT III\Replay\/Ladder.w3g)",
             R"(\Games\Warcraft III\replay\/Ladder.w3g)",
         }) {
        SCOPED_TRACE(target);

        ASSERT_FALSE(sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)", target));

        EXPECT_EQ(namesIn(replayFolder()), std::set<std::string>{"Ladder.w3g"});
        EXPECT_EQ(readFile(replayFolder() / "Ladder.w3g"), content_);
        // Frees the name for the next text, whose copy would otherwise be refused.
        fs::remove(replayFolder() / "Ladder.w3g");
    }
}

TEST_F(FileCopyTest, TargetThatDiffersOnlyInCaseExists) {
    writeFile(replayFolder() / "LADDER.W3G", "theirs");

    EXPECT_EQ(sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)",
                                       R"(C:\Games\Warcraft III\replay\/Ladder.w3g)"),
              std::errc::file_exists);

    EXPECT_EQ(namesIn(replayFolder()), std::set<std::string>{"LADDER.W3G"});
    EXPECT_EQ(readFile(replayFolder() / "LADDER.W3G"), "theirs");
}

// A NUL in either path ends it there, as Windows reads a C string: it never gets a name past
// the drive's root.
TEST_F(FileCopyTest, PathsEndAtTheirFirstNul) {
    // The s suffix keeps the characters after the NUL in the string. What counts is "C:\..", which
    // names a folder, and so the copy is refused.
    EXPECT_EQ(sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)", "C:\\..\0\\/Ladder.w3g"s),
              std::errc::is_a_directory);
    // Had ".." led above drive_c, a file would have appeared here.
    EXPECT_EQ(namesIn(host_.prefix()), (std::set<std::string>{"dosdevices", "drive_c"}));

    // Both paths go on after the NUL: the source is read as Ladder.w3g without ".txt", and the
    // target as New.w3g.
    ASSERT_FALSE(sys::copyFileNoOverwrite("C:\\Replays\\Ladder.w3g\0.txt"s,
                                          "C:\\Games\\Warcraft III\\replay\\/New.w3g\0\\..\\x"s));
    EXPECT_EQ(namesIn(replayFolder()), std::set<std::string>{"New.w3g"});
    EXPECT_EQ(readFile(replayFolder() / "New.w3g"), content_);
}

TEST_F(FileCopyTest, TargetOnAShareOrADeviceFails) {
    for (const char* target :
         {R"(\\server\share\Ladder.w3g)", R"(\\.\C:\Ladder.w3g)", R"(//server/share/Ladder.w3g)"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)", target),
                  std::errc::no_such_file_or_directory);
    }
    // This prefix before a drive letter is still a path on that drive, so the refusals above must
    // not extend to it.
    ASSERT_FALSE(sys::copyFileNoOverwrite(R"(\\?\C:\Replays\Ladder.w3g)",
                                          R"(\\?\C:\Games\Warcraft III\replay\Ladder.w3g)"));
    EXPECT_EQ(namesIn(replayFolder()), std::set<std::string>{"Ladder.w3g"});
}

TEST_F(FileCopyTest, NothingSelectedFails) {
    EXPECT_EQ(sys::copyFileNoOverwrite("", R"(C:\Games\Warcraft III\replay\/*.w3g)"),
              std::errc::no_such_file_or_directory);
    // A '*' is allowed in names on the host, so a file called "*.w3g" could have been made by
    // mistake.
    EXPECT_TRUE(namesIn(replayFolder()).empty());
}

TEST_F(FileCopyTest, TargetThatNamesAFolderFails) {
    for (const char* target : {
             R"(C:\Games\Warcraft III\replay\New\)",
             R"(C:\Games\Warcraft III\replay\New/)",
             R"(C:\Games\Warcraft III\replay\New\.)",
             R"(C:\Games\Warcraft III\replay\New\..)",
             R"(C:\Games\Warcraft III\replay\)",
             R"(\Games\Warcraft III\Missing\)",
         }) {
        SCOPED_TRACE(target);

        EXPECT_EQ(sys::copyFileNoOverwrite(R"(C:\Replays\Ladder.w3g)", target),
                  std::errc::is_a_directory);

        EXPECT_TRUE(namesIn(replayFolder()).empty());
        // Catches a folder such as "Missing" being made on the way to a refused copy.
        EXPECT_EQ(namesIn(replayFolder().parent_path()), std::set<std::string>{"replay"});
    }
}

TEST_F(FileCopyTest, KeepsANameThatIsNotUtf8ByteForByte) {
    const std::string name = "\xcf\xf0\xe8\xe2\xe5\xf2.w3g";
    writeFile(host_.driveC() / "Replays" / name, "replay");

    ASSERT_FALSE(sys::copyFileNoOverwrite(R"(C:\Replays\)" + name,
                                          R"(C:\Games\Warcraft III\replay\/)" + name));

    EXPECT_EQ(namesIn(replayFolder()), std::set<std::string>{name});
    EXPECT_EQ(readFile(replayFolder() / name), "replay");
}

TEST_F(FileCopyTest, FullDriveFailsAndLeavesItEmpty) {
    // Declared in the test, so it is unmounted before the fixture's host removes the folder
    // beneath it.
    const Tmpfs tmpfs(host_.root() / "small", "size=1m");
    if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.failure();
    writeFile(host_.driveC() / "Replays" / "Big.w3g", patterned(3 << 20));
    host_.linkDrive('d', host_.root() / "small");
    // Installed again, so that the host is discovered with the new drive D:.
    host_.install();

    EXPECT_EQ(sys::copyFileNoOverwrite(R"(C:\Replays\Big.w3g)", R"(D:\/Big.w3g)"),
              std::errc::no_space_on_device);

    EXPECT_TRUE(namesIn(host_.root() / "small").empty());
}

}  // namespace
