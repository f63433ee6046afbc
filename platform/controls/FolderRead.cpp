#include "platform/controls/FolderRead.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/controls/Toolkit.h"

namespace {

// Longer than a small folder takes to read, and too short to be felt when a big one's rows
// come later.
std::atomic<std::chrono::milliseconds> patience{std::chrono::milliseconds(5)};

}  // namespace

std::chrono::milliseconds readPatience() { return patience.load(); }

void setReadPatience(std::chrono::milliseconds newPatience) { patience.store(newPatience); }

FolderRead::~FolderRead() {
    if (worker_.joinable()) worker_.join();
}

bool FolderRead::wantSubfolders(std::function<void()> arrived) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
    subfoldersWanted_ = true;
    subfoldersArrived_ = std::move(arrived);
    return true;
}

bool FolderRead::wantFiles(std::string mask, std::function<void()> arrived) {
    const std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
    mask_ = std::move(mask);
    filesArrived_ = std::move(arrived);
    return true;
}

void FolderRead::forgetSubfolders() {
    subfoldersArrived_ = nullptr;
    const std::lock_guard lock(mutex_);
    if (state_ == State::Open) subfoldersWanted_ = false;
}

void FolderRead::forgetFiles() {
    filesArrived_ = nullptr;
    const std::lock_guard lock(mutex_);
    if (state_ == State::Open) mask_.reset();
}

bool FolderRead::startWithin(std::chrono::milliseconds patience) {
    Toolkit* const shownBy = installedToolkit();
    std::unique_lock lock(mutex_);
    if (state_ == State::Open && shownBy != nullptr) {
        state_ = State::Reading;
        try {
            worker_ = std::thread([this, shownBy, self = weak_from_this()] {
                read();
                shownBy->post([self] {
                    if (const std::shared_ptr<FolderRead> read = self.lock()) read->announce();
                });
            });
        } catch (const std::system_error&) {
            state_ = State::Open;  // no thread to be had: the names are read when taken
            return false;
        }
    }
    // The two lists of a folder wait for its read once between them.
    if (waited_ || patience <= std::chrono::milliseconds::zero()) return state_ == State::Done;
    waited_ = true;
    return done_.wait_for(lock, patience, [this] { return state_ == State::Done; });
}

bool FolderRead::ended() const {
    const std::lock_guard lock(mutex_);
    return state_ == State::Done;
}

bool FolderRead::running() const {
    const std::lock_guard lock(mutex_);
    return state_ == State::Reading;
}

std::vector<std::string> FolderRead::takeSubfolders() {
    std::unique_lock lock(mutex_);
    waitForEnd(lock);
    if (failure_) std::rethrow_exception(failure_);
    return std::move(contents_.subfolders);
}

std::vector<std::string> FolderRead::takeFiles() {
    std::unique_lock lock(mutex_);
    waitForEnd(lock);
    if (failure_) std::rethrow_exception(failure_);
    return std::move(contents_.files);
}

void FolderRead::waitForEnd(std::unique_lock<std::mutex>& lock) {
    if (state_ == State::Open) {
        state_ = State::Reading;
        lock.unlock();
        read();
        lock.lock();
    }
    done_.wait(lock, [this] { return state_ == State::Done; });
}

// On the worker, or on the window's thread when no worker was started. What to read is
// settled once the state has left Open.
void FolderRead::read() {
    sys::FolderContents contents;
    std::exception_ptr failure;
    try {
        if (subfoldersWanted_ && mask_)
            contents = sys::folderContents(folder_, *mask_);
        else if (subfoldersWanted_)
            contents.subfolders = sys::subfolders(folder_);
        else if (mask_)
            contents.files = sys::filesMatching(folder_, *mask_);
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        contents_ = std::move(contents);
        failure_ = failure;
        state_ = State::Done;
    }
    done_.notify_all();
}

// Each list takes its part through its own `arrived`, which it may drop while the other runs.
void FolderRead::announce() {
    if (const std::function<void()> arrived = subfoldersArrived_) arrived();
    if (const std::function<void()> arrived = filesArrived_) arrived();
}

void LeftReads::keep(std::shared_ptr<FolderRead> read) {
    std::erase_if(reads_, [](const std::shared_ptr<FolderRead>& left) { return !left->running(); });
    if (read && read->running()) reads_.push_back(std::move(read));
}
