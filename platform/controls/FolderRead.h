#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/FolderListing.h"

// How the file lists read their folder, the same with every toolkit:
// - When a list's folder or mask changes, the program's code sees the new folder at once:
//   the list's Items(), ItemIndex() and FileName() wait for its read while it runs.
// - A view shows the rows read so far. The first time a view asks for a list's rows after a
//   change, the folder is read on a worker thread, and the view waits for it up to
//   readPatience(): a small folder's rows are there from the first paint. A bigger folder's
//   come later, handed to the window's thread through Toolkit::post, as a change of the
//   contents; until then the view shows the rows known without reading (the folder list's path).
// - The folder list and the file list of one folder share one read.
// - Without a toolkit there is no event loop to hand rows over: the folder is read at once.
std::chrono::milliseconds readPatience();  // 5 ms
// Tests set it: long for a slow machine's small folder, zero to see the rows come later.
void setReadPatience(std::chrono::milliseconds patience);

// One read of a folder for the lists that show it: the folder list wants its subfolders, the
// file list its files that match a mask. Each says what it wants before the read starts.
// Made with std::make_shared.
class FolderRead : public std::enable_shared_from_this<FolderRead> {
public:
    explicit FolderRead(std::string folder) : folder_(std::move(folder)) {}
    // Waits for the worker: no read outlives the lists that started it.
    ~FolderRead();
    FolderRead(const FolderRead&) = delete;
    FolderRead& operator=(const FolderRead&) = delete;

    const std::string& folder() const { return folder_; }
    // What a list wants, and what runs on the window's thread when a read it did not wait
    // for ends. False, changing nothing, once the read has started.
    bool wantSubfolders(std::function<void()> arrived);
    bool wantFiles(std::string mask, std::function<void()> arrived);
    // The list no longer shows this folder: its `arrived` won't run, and a read not yet
    // started leaves out its part.
    void forgetSubfolders();
    void forgetFiles();

    // For a view: starts the read on a worker and waits up to `patience`, the first time a view
    // asks; true when it has ended.
    bool startWithin(std::chrono::milliseconds patience);
    bool ended() const;
    bool running() const;
    // For the program's code: waits for the read, reading here if it has not started. A read
    // that failed raises its error to each list that takes its part.
    std::vector<std::string> takeSubfolders();
    std::vector<std::string> takeFiles();

private:
    enum class State { Open, Reading, Done };

    void read();
    void waitForEnd(std::unique_lock<std::mutex>& lock);
    void announce();

    const std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Open;
    bool waited_ = false;
    bool subfoldersWanted_ = false;
    std::optional<std::string> mask_;  // none: no files wanted
    sys::FolderContents contents_;
    std::exception_ptr failure_;
    std::thread worker_;
    // The window's thread's only.
    std::function<void()> subfoldersArrived_;
    std::function<void()> filesArrived_;
};

// The reads a list has left while they ran: leaving a big folder does not wait for its read,
// and no read outlives its list.
class LeftReads {
public:
    void keep(std::shared_ptr<FolderRead> read);

private:
    std::vector<std::shared_ptr<FolderRead>> reads_;
};
