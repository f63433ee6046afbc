/*
 * Gets a folder's names once per change, either directly or on a worker thread whose end is posted
 * back through the toolkit. Every FolderNames route ends in take(), which stores the names, sets
 * read_ and calls arrived_. Its fields have no lock, so they belong to the window's thread; a
 * worker shares only its Reader, under the Reader's mutex. FolderRead works apart from this: one
 * mutex guards its Open, Reading and Done states, so that two callers on different threads share
 * one listing.
 */
#include "platform/controls/FolderNames.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/controls/Toolkit.h"

// One read on another thread. The thread fills in the names and posts its end; the window's
// thread joins it when that end comes, or when the FolderNames goes.
struct FolderNames::Reader {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    // None when the listing raised an error: the window's thread then reads again itself, so
    // that the error is raised where errors are handled.
    std::optional<std::vector<std::string>> names;

    std::optional<std::vector<std::string>> wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return ended; });
        // Moved out, so this works once per Reader; takeCurrentRead() lets go of current_ right
        // after.
        return std::move(names);
    }

    bool endsWithin(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, patience, [this] { return ended; });
    }
};

FolderNames::FolderNames(std::function<void()> arrived)
    : arrived_(std::move(arrived)), alive_(std::make_shared<const FolderNames*>(this)) {}

FolderNames::~FolderNames() {
    // Tasks already posted, or posted by the threads joined below, then find no owner and do
    // nothing.
    alive_.reset();
    for (const std::shared_ptr<Reader>& reader : readers_) reader->thread.join();
}

void FolderNames::reset(Lister list) {
    list_ = std::move(list);
    names_.clear();
    read_ = false;
    // readers_ still holds the running Reader, so its thread is joined later. startPosted_ stays
    // as it is: a start already posted will use the new list_.
    current_ = nullptr;
}

const std::vector<std::string>& FolderNames::names() const {
    if (read_) return names_;
    if (current_)
        takeCurrentRead();
    else
        take(list_());
    return names_;
}

const std::vector<std::string>& FolderNames::namesSoFar() const {
    if (read_ || current_ || startPosted_) return names_;
    Toolkit* shownBy = installedToolkit();
    if (shownBy == nullptr) return names();
    startPosted_ = true;
    shownBy->post([owner = std::weak_ptr(alive_)] {
        if (const auto self = owner.lock()) (*self)->startReading();
    });
    return names_;
}

void FolderNames::readAhead() const {
    if (installedToolkit() != nullptr) startReading();
}

void FolderNames::readWithin(std::chrono::milliseconds patience) const {
    if (installedToolkit() == nullptr) {
        names();
        return;
    }
    startReading();
    // With a patience of 50 ms, a listing that ends after 20 ms is taken here, and its posted end
    // later only joins the thread. current_ is null when the names were already read or no thread
    // could be started.
    if (current_ && current_->endsWithin(patience)) takeCurrentRead();
}

void FolderNames::startReading() const {
    startPosted_ = false;
    if (read_ || current_) return;
    auto reader = std::make_shared<Reader>();
    try {
        // The thread works on its own copy of list_, which reset() may replace meanwhile. The
        // plain Reader pointer stays valid because readers_ keeps the Reader until its thread is
        // joined.
        reader->thread = std::thread([reader = reader.get(), list = list_,
                                      shownBy = installedToolkit(), owner = std::weak_ptr(alive_)] {
            std::optional<std::vector<std::string>> names;
            // An exception leaving a thread's function would end the process. Caught here, it
            // leaves `names` without a value.
            try {
                names = list();
            } catch (...) {
            }
            {
                const std::lock_guard lock(reader->mutex);
                reader->names = std::move(names);
                reader->ended = true;
            }
            reader->done.notify_all();
            shownBy->post([owner, reader] {
                if (const auto self = owner.lock()) (*self)->readerEnded(reader);
            });
        });
    } catch (const std::system_error&) {
        // No thread to be had: the names are read here.
        names();
        return;
    }
    // The posted end cannot look for this entry too early: it runs later, on the same thread as
    // this line.
    readers_.push_back(reader);
    current_ = std::move(reader);
}

void FolderNames::readerEnded(const Reader* reader) const {
    const auto found =
        std::find_if(readers_.begin(), readers_.end(),
                     [reader](const auto& running) { return running.get() == reader; });
    if (found == readers_.end()) return;
    // Keeps the Reader alive past the erase. For a folder already left this is the last reference,
    // and destroying a thread not yet joined ends the process.
    const std::shared_ptr<Reader> ended = *found;
    readers_.erase(found);
    ended->thread.join();
    if (ended == current_) takeCurrentRead();
}

void FolderNames::takeCurrentRead() const {
    std::optional<std::vector<std::string>> names = current_->wait();
    // Cleared before the names are taken: should list_() raise an error below, the next names()
    // lists afresh instead of using the emptied Reader.
    current_ = nullptr;
    take(names ? std::move(*names) : list_());
}

void FolderNames::take(std::vector<std::string> names) const {
    names_ = std::move(names);
    // Set before arrived_ runs, so that a names() call made from it returns these names and does
    // not list again.
    read_ = true;
    arrived_();
}

bool FolderRead::started() const {
    const std::lock_guard lock(mutex_);
    return state_ != State::Open;
}

bool FolderRead::wantSubfolders(bool wanted) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
    subfoldersWanted_ = wanted;
    return true;
}

bool FolderRead::wantFiles(std::optional<std::string> mask) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
    mask_ = std::move(mask);
    return true;
}

std::vector<std::string> FolderRead::takeSubfolders() {
    std::unique_lock lock(mutex_);
    read(lock);
    return std::move(contents_.subfolders);
}

std::vector<std::string> FolderRead::takeFiles() {
    std::unique_lock lock(mutex_);
    read(lock);
    return std::move(contents_.files);
}

// A read that fails leaves the folder unread: the next to take its names reads again, and
// meets the error where it is.
void FolderRead::read(std::unique_lock<std::mutex>& lock) {
    // A waiter wakes to Done and returns, or to Open after a failed read and then reads the folder
    // itself.
    done_.wait(lock, [this] { return state_ != State::Reading; });
    if (state_ == State::Done) return;
    state_ = State::Reading;
    const bool subfolders = subfoldersWanted_;
    const std::optional<std::string> mask = mask_;
    // Unlocked while the folder is read, so started() and the want calls answer without waiting
    // for the disk. The wishes were copied above, and the Reading state makes later ones refused.
    lock.unlock();
    sys::FolderContents contents;
    try {
        if (subfolders && mask)
            contents = sys::folderContents(folder_, *mask);
        else if (subfolders)
            contents.subfolders = sys::subfolders(folder_);
        else if (mask)
            contents.files = sys::filesMatching(folder_, *mask);
    } catch (...) {
        lock.lock();
        state_ = State::Open;
        done_.notify_all();
        throw;
    }
    lock.lock();
    contents_ = std::move(contents);
    state_ = State::Done;
    done_.notify_all();
}
