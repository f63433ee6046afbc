#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Toolkit.h"

namespace testing_support {

// A toolkit without windows: forms show and hide at once, modal loops return at once, and the
// boxes the program shows are recorded as (caption, text).
class RecordingToolkit : public Toolkit {
public:
    using Box = std::pair<std::string, std::string>;

    RecordingToolkit() { installToolkit(this); }
    ~RecordingToolkit() override { installToolkit(nullptr); }

    void showForm(TForm&) override {}
    void hideForm(TForm&) override {}
    void runModal(TForm&) override { ++modalRuns; }
    void endModal(TForm&) override {}
    void formDestroyed(TForm&) override {}
    void runEventLoop() override {}
    void quitEventLoop() override {}
    void showMessage(const std::string& caption, const std::string& text) override {
        messages.emplace_back(caption, text);
    }
    void showError(const std::string& caption, const std::string& text) override {
        errors.emplace_back(caption, text);
    }

    int modalRuns = 0;
    std::vector<Box> messages;
    std::vector<Box> errors;
};

}  // namespace testing_support
