// The toolkit's contract on each toolkit (platform/controls/Toolkit.h): the message boxes, the
// event and modal loops, the posted tasks, the watched handles and the ways the program ends,
// through the real windows. The same tests run on Qt and on Win32 (ToolkitDriver.h).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Toolkit.h"
#include "platform/system/Error.h"
#include "tests/controls/ToolkitDriver.h"
#include "tests/support/FakeToolkit.h"
#include "tests/support/SampleForms.h"

namespace {

using namespace std::chrono_literals;
using testing_support::SampleForm;
using testing_support::ScopedApplication;
using testing_support::ToolForm;

// Holds every toolkit to the same behaviour through the driver that makeToolkitDriver supplies, so
// the tests name no type of Qt or Win32. Many follow one pattern: they schedule a step with soon()
// and then enter a call that blocks, such as ShowModal(), a message box or Run(). The step runs
// inside that call's own event loop, looks around and ends it. Derived fixtures add a handle to
// watch, a message box case or a way for the session to end. The driver is declared before the
// application, so it is built first and destroyed last.
class ToolkitContract : public testing::Test {
protected:
    ToolkitContract() {
        application->CreateForm(form);
        application->CreateForm(tool);
    }

    void show(TForm& shown) {
        shown.Show();
        // ASSERT leaves this helper, not the test that called it, so the test goes on after a
        // failure here.
        ASSERT_TRUE(driver->runEventsUntil([&] { return driver->isShown(shown); }));
    }

    // Runs `modal` until `done` holds or a second has passed.
    bool modalUntil(TForm& modal, const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        // A named std::function, so that the lambda can schedule itself again. It is held by
        // reference, which works because it schedules nothing more once it has closed the form,
        // and ShowModal returns after that.
        std::function<void()> look = [&] {
            if (done() || std::chrono::steady_clock::now() - start > 1s)
                modal.Close();
            else
                driver->soon(look);
        };
        // The first look is queued before ShowModal blocks; nothing after that call runs until the
        // form is closed.
        driver->soon(look);
        modal.ShowModal();
        // Asked once more, so that a loop ended by the time limit reports false.
        return done();
    }

    std::unique_ptr<ToolkitDriver> driver = makeToolkitDriver();
    ScopedApplication application;
    SampleForm* form = nullptr;
    ToolForm* tool = nullptr;
};

// `open` has to block until its box is closed; `text` is what the box should show, which for an
// error differs from the exception's own message.
struct BoxCase {
    const char* name;
    std::function<void()> open;
    std::string text;
    bool errorIcon;
};

// GoogleTest finds this by the argument's type and prints the name of the case.
void PrintTo(const BoxCase& box, std::ostream* out) { *out << box.name; }

class MessageBoxes : public ToolkitContract, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, HaveTheTitleTheTextAndOneOkButtonCentredOnTheScreen) {
    // The window is shown first, so that there is one to lose its input to the box and to get it
    // back.
    show(*form);
    const ToolkitDriver::Box box = driver->seeBoxAndPressOk(GetParam().open);

    EXPECT_EQ(box.caption, "Quillfen");
    EXPECT_EQ(box.text, GetParam().text);
    EXPECT_EQ(box.errorIcon, GetParam().errorIcon) << "only the error box has the error icon";
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.centredOnScreen);
    EXPECT_TRUE(driver->takesInput(*form)) << "the box gives the window its input back";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxes,
    testing::Values(BoxCase{"Plain", [] { ShowMessage("Файл не скопированы"); },
                            "Файл не скопированы", false},
                    BoxCase{"ErrorRaisedInAHandler",
                            [] {
                                // HandleEvent catches the exception, shows the error box and
                                // returns false. The message gets a full stop at its end, as the
                                // expected text below has it.
                                EXPECT_FALSE(Application->HandleEvent([] {
                                    throw EIniFileException(
                                        "Unable to write to C:\\windows\\quillfen.ini");
                                }));
                            },
                            "Unable to write to C:\\windows\\quillfen.ini.", true}),
    [](const testing::TestParamInfo<BoxCase>& box) { return std::string(box.param.name); });

TEST_F(ToolkitContract, ClickingAFlatButtonRunsOnClick) {
    int clicks = 0;
    form->Button->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, form->Button);
        ++clicks;
    };
    show(*form);

    // The click is handled within the call, so the count can be checked directly after it.
    driver->click(*form->Button);

    EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitContract, AnErrorInAClickHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    form->Button->OnClick = [](TObject*) {
        throw std::runtime_error("Disk full");
    };
    show(*form);

    // The handler runs inside the click, so the click does not return until the error box is
    // closed.
    const ToolkitDriver::Box box = driver->seeBoxAndPressOk([&] { driver->click(*form->Button); });

    EXPECT_EQ(box.text, "Disk full.");
    EXPECT_TRUE(box.errorIcon);
    EXPECT_TRUE(driver->isShown(*form));
    EXPECT_FALSE(application->Terminated());
}

TEST_F(ToolkitContract, ClosingTheMainWindowEndsRunAfterItsCloseHandler) {
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // Queued ahead of Run(), which blocks. The test does not show the form itself: Run() does.
    driver->soon([&] { driver->close(*form); });

    application->Run();

    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(driver->isShown(*form));
    EXPECT_TRUE(application->Terminated());
}

TEST_F(ToolkitContract, AnErrorInTheCloseHandlerKeepsTheWindowOpen) {
    form->OnClose = [](TObject*, TCloseAction&) {
        throw EIniFileException("Unable to write to quillfen.ini");
    };
    show(*form);

    // The handler's exception brings the box up from within close(), so that call is the one to
    // watch.
    const ToolkitDriver::Box box = driver->seeBoxAndPressOk([&] { driver->close(*form); });

    EXPECT_EQ(box.text, "Unable to write to quillfen.ini.");
    EXPECT_TRUE(box.errorIcon);
    EXPECT_TRUE(driver->isShown(*form));
    // The window on the screen and the form's own state are checked apart, since a close given up
    // halfway could leave them at odds.
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(application->Terminated());
}

TEST_F(ToolkitContract, AModalFormTakesTheInputUntilItIsClosedAndReturnsCancel) {
    show(*form);
    bool modalMeanwhile = false;
    driver->soon([&] {
        // The state has to be read from inside the modal loop and before the close; the result is
        // kept for the checks after ShowModal.
        modalMeanwhile = driver->isShown(*tool) && driver->takesInput(*tool) &&
                         !driver->takesInput(*form);
        driver->close(*tool);
    });

    // Closing the window without choosing a result counts as Cancel.
    EXPECT_EQ(tool->ShowModal(), mrCancel);

    EXPECT_TRUE(modalMeanwhile);
    EXPECT_FALSE(driver->isShown(*tool));
    EXPECT_FALSE(tool->Visible());
    EXPECT_TRUE(driver->isShown(*form));
    EXPECT_TRUE(driver->takesInput(*form));
    EXPECT_FALSE(application->Terminated()) << "closing the modal form does not end the program";
}

// The end of the session while a box is open over a modal form: the box, the modal loop and
// the event loop all end.
TEST_F(ToolkitContract, QuittingTheEventLoopEndsEveryLoopAndBoxInside) {
    bool modalEnded = false;
    // The calls nest: Run() handles the click, the click runs the modal form, and from the modal
    // loop a message box opens. Terminate() is then called from the box's loop, the innermost, and
    // all three have to return.
    form->Button->OnClick = [&](TObject*) {
        driver->soon([&] {
            // Queued before ShowMessage, which blocks; the other way round it would not be reached
            // until the box was closed.
            driver->soon([&] { Application->Terminate(); });
            ShowMessage("Файл не скопированы");
        });
        tool->ShowModal();
        // Reached only if ShowModal returns, so it proves that the modal loop has ended.
        modalEnded = true;
    };
    driver->soon([&] { driver->click(*form->Button); });

    application->Run();

    EXPECT_TRUE(modalEnded);
    EXPECT_TRUE(application->Terminated());
}

// What another thread posts runs on the window's thread, in the order posted, inside a modal
// loop or a message box's loop too.
TEST_F(ToolkitContract, PostedTasksRunOnTheWindowsThreadInOrderEvenInAModalLoopOrABox) {
    show(*form);
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool allOnWindowThread = true;
    driver->soon([&] {
        std::thread worker([&] {
            for (int task = 0; task < 3; ++task) {
                // `task` is captured by value, because the loop variable changes and is gone
                // before the tasks run.
                toolkit().post([&, task] {
                    allOnWindowThread &= std::this_thread::get_id() == windowThread;
                    ran.push_back(task);
                    // The last task closes the form, which lets ShowModal below return.
                    if (task == 2) tool->Close();
                });
            }
        });
        // The join holds the window's thread until the worker has posted all three, so they wait
        // in the queue together and run after this step.
        worker.join();
    });

    tool->ShowModal();

    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnWindowThread);

    driver->seeBoxAndPressOk(
        [&] {
            // Posted just before the box opens, so the box's own loop is the first that can run
            // it.
            toolkit().post([&] { ran.push_back(3); });
            ShowMessage("Файл не скопированы");
        },
        [&] { return ran.size() == 4; });
    EXPECT_EQ(ran.size(), 4u) << "the task did not run while the box was open";
}

// A task for later runs once, when its delay has passed, in the order of the delays, inside a
// modal loop too.
TEST_F(ToolkitContract, TasksForLaterRunOnceInTheOrderOfTheirDelaysEvenInAModalLoop) {
    show(*form);
    std::vector<int> ran;
    // Asked for in the opposite order to the delays, so running them as they were registered would
    // give {2, 1}.
    toolkit().runLater(30ms, [&] { ran.push_back(2); });
    toolkit().runLater(0ms, [&] { ran.push_back(1); });

    EXPECT_TRUE(modalUntil(*tool, [&] { return ran.size() >= 2; }));
    // Goes on past both delays, so that a task that ran a second time would show up as an extra
    // entry.
    driver->runEventsFor(60ms);

    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

class WatchedHandles : public ToolkitContract {
protected:
    // An empty handler ends the watch. The destructor's body runs before the members are
    // destroyed, so the handle is still open and the toolkit still there.
    ~WatchedHandles() override { toolkit().watchHandle(signal->handle(), {}); }

    // The base fixture is built first, so its driver can be used here.
    std::unique_ptr<ToolkitDriver::Signal> signal = driver->makeSignal();
};

// The handler takes the signal each time; the loops of a modal form and a box look at the
// handle too.
TEST_F(WatchedHandles, RunTheirHandlerInEveryLoopEachTimeTheyAreSignalled) {
    show(*form);
    int calls = 0;
    toolkit().watchHandle(signal->handle(), [&] {
        // Without this the handle would stay signalled, and one raise() would count more than
        // once.
        signal->take();
        ++calls;
    });

    signal->raise();
    EXPECT_TRUE(driver->runEventsUntil([&] { return calls == 1; }));
    signal->raise();
    EXPECT_TRUE(driver->runEventsUntil([&] { return calls == 2; }));

    // Raised from inside the modal loop, so that loop has to notice it.
    driver->soon([&] { signal->raise(); });
    EXPECT_TRUE(modalUntil(*tool, [&] { return calls == 3; }))
        << "the handle was not looked at in the modal loop";

    driver->seeBoxAndPressOk(
        [&] {
            driver->soon([&] { signal->raise(); });
            ShowMessage("Файл не скопированы");
        },
        [&] { return calls == 4; });
    // The box closes after a second even if the handler did not run; the count tells the two cases
    // apart.
    EXPECT_EQ(calls, 4) << "the handle was not looked at while the box was open";
}

TEST_F(WatchedHandles, AWatchStoppedByItsOwnHandlerRunsNoMore) {
    int calls = 0;
    toolkit().watchHandle(signal->handle(), [&] {
        ++calls;
        // Stops the watch while its own handler is running, with the signal not taken.
        toolkit().watchHandle(signal->handle(), {});
    });

    signal->raise();
    EXPECT_TRUE(driver->runEventsUntil([&] { return calls == 1; }));
    // The handle is still signalled all this time, so a watch still in place would raise the count
    // again.
    driver->runEventsFor(100ms);
    EXPECT_EQ(calls, 1) << "the handle, still signalled, was looked at again";
}

TEST_F(WatchedHandles, AnErrorInTheHandlerShowsTheErrorBox) {
    toolkit().watchHandle(signal->handle(), [&] {
        // Taken before the throw, so that one signal leads to one error box.
        signal->take();
        throw std::runtime_error("Folder gone");
    });

    const ToolkitDriver::Box box = driver->seeBoxAndPressOk([&] {
        signal->raise();
        // The handler runs from these events, and the box it raises opens within this call.
        driver->runEventsFor(200ms);
    });

    EXPECT_EQ(box.text, "Folder gone.");
    EXPECT_TRUE(box.errorIcon);
}

class SessionEnd : public ToolkitContract, public testing::WithParamInterface<SessionEnding> {};

// Logging off, shutting down or a signal: the loops end, the close handler (which would
// write the settings file) does not run, and no window is closed.
TEST_P(SessionEnd, EndsRunWithoutClosingTheMainWindowEvenFromAModalLoop) {
    bool closed = false;
    // A start value that shows whether ShowModal returned at all.
    int modalResult = -1;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    driver->soon([&] {
        // The ending is queued before the modal form blocks, so it strikes with both the modal
        // loop and Run() active.
        driver->soon(GetParam().end);
        modalResult = tool->ShowModal();
    });

    application->Run();

    EXPECT_FALSE(closed);
    // The result is None, not the Cancel of a form that the user closes.
    EXPECT_EQ(modalResult, mrNone);
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(driver->isShown(*form));
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEnd, testing::ValuesIn(sessionEndings()),
                         [](const testing::TestParamInfo<SessionEnding>& tested) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters and digits.
                             return tested.param.name;
                         });

TEST_F(ToolkitContract, TheMainWindowHasTheDesignsClientSizeAndIsCentredWhenFirstShown) {
    show(*form);

    // The client size leaves out the frame and title bar that the window system adds.
    EXPECT_EQ(driver->clientSize(*form), (ToolkitDriver::Size{392, 49}));
    EXPECT_TRUE(driver->centredOnScreen(*form));
}

TEST_F(ToolkitContract, AToolWindowIsCentredOnceThenShowsWhereItWasLeft) {
    show(*tool);
    EXPECT_EQ(driver->clientSize(*tool), (ToolkitDriver::Size{201, 195}));
    EXPECT_TRUE(driver->centredOnScreen(*tool));

    // Moved away from the centre before the close, so that centring it again on the second show
    // would be noticed.
    driver->moveTo(*tool, {40, 30});
    driver->close(*tool);
    EXPECT_FALSE(driver->isShown(*tool));
    EXPECT_FALSE(tool->Visible());
    show(*tool);

    EXPECT_EQ(driver->place(*tool), (ToolkitDriver::Place{40, 30}));
}

TEST_F(ToolkitContract, OnActivateRunsOnceWhenTheFormIsShownAndNeverAgain) {
    int activations = 0;
    bool shownWhenActivated = false;
    form->OnActivate = [&](TObject*) {
        ++activations;
        // Read at the moment of the call, since the window has to be on the screen before the
        // handler runs.
        shownWhenActivated = driver->isShown(*form);
    };
    show(*form);
    ASSERT_TRUE(driver->runEventsUntil([&] { return activations == 1; }));
    EXPECT_TRUE(shownWhenActivated);

    // The modal form takes the activation from the main window and gives it back when it closes;
    // activate() then asks for it once more. Neither may run the handler again.
    driver->soon([&] { tool->Close(); });
    tool->ShowModal();
    driver->activate(*form);
    driver->runEventsFor(400ms);  // longer than Qt's fallback for platforms that never activate

    EXPECT_EQ(activations, 1);
}

TEST_F(ToolkitContract, AReadOnlyFieldTakesNoTyping) {
    show(*form);

    driver->type(*form->Edit, "typed");

    // The control's own text is compared, which holds for either toolkit whatever its widget did
    // with the keys.
    EXPECT_EQ(form->Edit->Text(), "C:\\Games\\Warcraft III\\replay\\");
}

}  // namespace
