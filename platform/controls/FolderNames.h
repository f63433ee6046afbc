#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/FolderListing.h"

// The names a file control lists for its folder, read only when wanted and then once: at
// once when the program's code asks for them (waiting for a read already running), or, when
// only a view waits for them, on another thread, so that a big folder does not stop the
// window. That thread only lists names; they are taken, and the control hears of them, on
// the window's thread.
class FolderNames {
public:
    using Lister = std::function<std::vector<std::string>()>;

    // `arrived` runs on the window's thread when names read in the background are taken.
    explicit FolderNames(std::function<void()> arrived);
    // Waits for the reads still running: none outlives its control.
    ~FolderNames();
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    // The folder or the mask changed: what was read is forgotten, and `list` lists the names
    // now. A read still running goes on, but its names are dropped.
    void reset(Lister list);

    // The names, read now if they are not yet.
    const std::vector<std::string>& names() const;
    // For a view: the names read so far, and none while they are being read. The first call
    // after a change has them read in the background, from the event loop, so that the
    // changes one event makes cost one read.
    const std::vector<std::string>& namesSoFar() const;
    // For a window about to be built: has the names read in the background now, when they are
    // neither read nor being read and a toolkit is there to hand them over.
    void readAhead() const;
    // For a view about to show: has the names read in the background and takes them at once
    // when that read ends within `patience`, as a small folder's does, so that the view shows
    // them from its first painting; otherwise they come later, as for namesSoFar().
    void readWithin(std::chrono::milliseconds patience) const;

private:
    struct Reader;

    void startReading() const;
    void readerEnded(const Reader* reader) const;
    void takeCurrentRead() const;
    void take(std::vector<std::string> names) const;

    std::function<void()> arrived_;
    Lister list_;
    mutable std::vector<std::string> names_;
    mutable bool read_ = false;
    mutable bool startPosted_ = false;
    // The reads running: the last one for the present folder, the others for folders left.
    mutable std::vector<std::shared_ptr<Reader>> readers_;
    mutable std::shared_ptr<Reader> current_;
    // Posted tasks find this object through it, and nothing once it is gone.
    std::shared_ptr<const FolderNames*> alive_;
};

// One read of a folder for the two lists that show it: the folder list wants its subfolders,
// the file list its files that match a mask. Each says what it wants until the read starts;
// the first to take its names reads the folder, on whichever thread, and the other waits for
// that read and takes its part.
class FolderRead {
public:
    explicit FolderRead(std::string folder) : folder_(std::move(folder)) {}
    FolderRead(const FolderRead&) = delete;
    FolderRead& operator=(const FolderRead&) = delete;

    const std::string& folder() const { return folder_; }
    bool started() const;
    // False, changing nothing, once the read has started: what it reads is settled.
    bool wantSubfolders(bool wanted);
    bool wantFiles(std::optional<std::string> mask);

    // Each part is taken once, by its list.
    std::vector<std::string> takeSubfolders();
    std::vector<std::string> takeFiles();

private:
    enum class State { Open, Reading, Done };

    void read(std::unique_lock<std::mutex>& lock);

    const std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Open;
    bool subfoldersWanted_ = false;
    std::optional<std::string> mask_;  // none: no files wanted
    sys::FolderContents contents_;
};
