#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"

namespace testing_support {

// A toolkit without windows, installed while it lives: it records what the controls ask of
// it, and runs what a test gives it as the user's doing inside the event loop or a modal loop.
class FakeToolkit : public Toolkit {
public:
    struct Box {
        bool error;
        std::string caption;
        std::string text;

        bool operator==(const Box&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Box& box) {
            return out << (box.error ? "error box " : "message box ") << '"' << box.caption
                       << "\": \"" << box.text << '"';
        }
    };

    FakeToolkit() : previous_(installedToolkit()) { installToolkit(this); }
    ~FakeToolkit() override { installToolkit(previous_); }

    void showForm(TForm& form) override { shown.push_back(&form); }
    void hideForm(TForm& form) override { hidden.push_back(&form); }
    void runModal(TForm& form) override {
        shownModally.push_back(&form);
        if (whileModal) whileModal(form);
    }
    void endModal(TForm& form) override { endedModal.push_back(&form); }
    void formDestroyed(TForm& form) override { destroyed.push_back(&form); }
    void prepareForm(TForm& form) override { prepared.push_back(&form); }
    void runEventLoop() override {
        ++eventLoopRuns;
        if (whileRunning) whileRunning();
    }
    void quitEventLoop() override { ++quitRequests; }
    void post(std::function<void()> task) override {
        const std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    // Runs what was posted, and what those tasks post in turn, as the event loop would.
    // The number of tasks run.
    int runPosted() {
        int run = 0;
        while (std::function<void()> task = takePosted()) {
            task();
            ++run;
        }
        return run;
    }
    // No time passes by itself: runDue() is the delays' passing.
    void runLater(std::chrono::milliseconds delay, std::function<void()> task) override {
        later.push_back({delay, std::move(task)});
    }
    // Runs the tasks waiting for a delay, as the event loop does when their time has come; the
    // ones they ask for in turn wait for the next call. The number of tasks run.
    int runDue() {
        std::vector<Later> due = std::move(later);
        later.clear();
        for (Later& task : due) Application->HandleEvent(task.task);
        return static_cast<int>(due.size());
    }
    void showMessage(const std::string& caption, const std::string& text) override {
        boxes.push_back({false, caption, text});
    }
    void showError(const std::string& caption, const std::string& text) override {
        boxes.push_back({true, caption, text});
    }

    void watchHandle(WaitHandle handle, std::function<void()> signalled) override {
        if (signalled)
            watched[handle] = std::move(signalled);
        else
            watched.erase(handle);
    }
    // What the event loop does when the system signals `handle`; false when it is not watched.
    bool signal(WaitHandle handle) {
        const auto found = watched.find(handle);
        if (found == watched.end()) return false;
        const std::function<void()> signalled = found->second;
        Application->HandleEvent(signalled);
        return true;
    }

    struct Later {
        std::chrono::milliseconds delay;
        std::function<void()> task;
    };

    std::function<void()> whileRunning;
    std::function<void(TForm&)> whileModal;

    std::vector<TForm*> shown, hidden, shownModally, endedModal, destroyed, prepared;
    std::vector<Box> boxes;
    std::map<WaitHandle, std::function<void()>> watched;
    std::vector<Later> later;
    int eventLoopRuns = 0;
    int quitRequests = 0;

private:
    std::function<void()> takePosted() {
        const std::lock_guard lock(postedMutex_);
        if (posted_.empty()) return {};
        std::function<void()> task = std::move(posted_.front());
        posted_.erase(posted_.begin());
        return task;
    }

    Toolkit* previous_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

// Points `Application` at an application of its own while it lives. Its forms go with it.
class ScopedApplication {
public:
    explicit ScopedApplication(std::string title = "Quillfen")
        : previous_(std::exchange(Application, &application_)) {
        application_.SetTitle(std::move(title));
    }
    ~ScopedApplication() { Application = previous_; }
    ScopedApplication(const ScopedApplication&) = delete;
    ScopedApplication& operator=(const ScopedApplication&) = delete;

    TApplication& operator*() { return application_; }
    TApplication* operator->() { return &application_; }

private:
    TApplication application_;
    TApplication* previous_;
};

}  // namespace testing_support
