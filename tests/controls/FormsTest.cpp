// The application object and forms against a toolkit without windows.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/Error.h"
#include "tests/support/FakeToolkit.h"

namespace {

using testing_support::FakeToolkit;
using testing_support::ScopedApplication;

// One message and the text expected in the box; name becomes part of the test's name.
struct ErrorBoxCase {
    const char* name;
    std::string message;
    std::string shown;
};

class ErrorBoxText : public testing::TestWithParam<ErrorBoxCase> {};

// The last character is compared with the stop itself, code 46. '!' is 33, the quote 39 and ')'
// 41, so these stay as they are; '/' is 47 and '5' is 53, so they get a stop. The Cyrillic case
// ends in a UTF-8 byte above 127, which a comparison of signed chars would take for a negative
// number. The empty message has no last character and stays empty.
TEST_P(ErrorBoxText, AddsAStopOnlyAfterACharacterAboveIt) {
    EXPECT_EQ(errorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxText,
    testing::Values(ErrorBoxCase{"Stop", "Unable to write to quillfen.ini.",
                                 "Unable to write to quillfen.ini."},
                    ErrorBoxCase{"Bang", "Access denied!", "Access denied!"},
                    ErrorBoxCase{"Parenthesis", "Disk full (C:)", "Disk full (C:)"},
                    ErrorBoxCase{"Quote", "Invalid data type for 'InstallPath'",
                                 "Invalid data type for 'InstallPath'"},
                    ErrorBoxCase{"Slash", "Cannot open C:/", "Cannot open C:/."},
                    ErrorBoxCase{"Letter", "Unable to write to C:\\windows\\quillfen.ini",
                                 "Unable to write to C:\\windows\\quillfen.ini."},
                    ErrorBoxCase{"Digit", "Error 5", "Error 5."},
                    ErrorBoxCase{"CyrillicLetter", "Файл не скопирован", "Файл не скопирован."},
                    ErrorBoxCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ErrorBoxCase>& tested) {
        // GoogleTest takes only letters, digits and underscores here, and each name must be unique
        // within the suite.
        return std::string(tested.param.name);
    });

// The toolkit is declared first, so it outlives the application, whose forms report to it when
// they are destroyed.
class FormsTest : public testing::Test {
protected:
    FakeToolkit toolkit;
    ScopedApplication application;
};

TEST_F(FormsTest, TheFirstFormCreatedBecomesTheMainFormAndTheApplicationOwnsBoth) {
    TForm* first = nullptr;
    TForm* second = nullptr;
    application->CreateForm(first);
    application->CreateForm(second);

    EXPECT_EQ(application->MainForm(), first);
    EXPECT_EQ(first->Owner(), &*application);
    EXPECT_EQ(second->Owner(), &*application);
    EXPECT_FALSE(first->Visible());
    EXPECT_FALSE(second->Visible());

    // Deleting a form directly must also clear the application's pointer to it. The second form is
    // not promoted to main form, and the toolkit hears of the one deleted form alone.
    delete first;
    EXPECT_EQ(application->MainForm(), nullptr);
    EXPECT_EQ(toolkit.destroyed, std::vector<TForm*>{first});
}

// The program's end: the forms go while the toolkit that shows them is still there.
TEST_F(FormsTest, DestroyComponentsFreesTheFormsThroughTheToolkitLastCreatedFirst) {
    TForm* first = nullptr;
    TForm* second = nullptr;
    application->CreateForm(first);
    application->CreateForm(second);
    first->Show();

    application->DestroyComponents();

    // The second form was never shown, yet the toolkit is told of its end as well.
    EXPECT_EQ(toolkit.destroyed, (std::vector<TForm*>{second, first}));
    EXPECT_EQ(application->MainForm(), nullptr);
}

TEST_F(FormsTest, RunShowsOnlyTheMainFormAndClosingItEndsTheLoop) {
    TForm* main = nullptr;
    TForm* chooser = nullptr;
    application->CreateForm(main);
    application->CreateForm(chooser);
    int closes = 0;
    // The action arrives as caHide and the handler leaves it so; that lets the close go on, hide
    // the main form and end the application.
    main->OnClose = [&](TObject* Sender, TCloseAction& Action) {
        EXPECT_EQ(Sender, main);
        EXPECT_EQ(Action, TCloseAction::caHide);
        ++closes;
    };
    // The fake toolkit calls this from inside its event loop, so the main form must already be
    // shown by then and the close happens while Run is still active.
    toolkit.whileRunning = [&] {
        EXPECT_EQ(toolkit.shown, std::vector<TForm*>{main});
        main->Close();
    };

    application->Run();

    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(toolkit.quitRequests, 1);
    EXPECT_EQ(toolkit.eventLoopRuns, 1);
}

// The other windows are prepared once the main window shows, hidden; one freed before is not.
TEST_F(FormsTest, RunPreparesTheOtherFormsAfterShowingTheMainForm) {
    TForm* main = nullptr;
    TForm* chooser = nullptr;
    TForm* freed = nullptr;
    TForm* other = nullptr;
    application->CreateForm(main);
    application->CreateForm(chooser);
    application->CreateForm(freed);
    application->CreateForm(other);
    // Freed between creation and Run, so the application must have dropped its pointer by the time
    // it prepares the others; the rest keep their order of creation.
    delete freed;
    toolkit.whileRunning = [&] {
        EXPECT_EQ(toolkit.prepared, (std::vector<TForm*>{chooser, other}));
        EXPECT_EQ(toolkit.shown, std::vector<TForm*>{main});
        EXPECT_FALSE(chooser->Visible());
    };

    application->Run();

    EXPECT_EQ(toolkit.eventLoopRuns, 1);
}

TEST_F(FormsTest, AnErrorInTheCloseHandlerKeepsTheFormOpenAndShowsTheErrorBox) {
    TForm* main = nullptr;
    application->CreateForm(main);
    // The exception must not leave Close: it is turned into an error box, and the form is neither
    // hidden nor allowed to end the application.
    main->OnClose = [](TObject*, TCloseAction&) {
        throw EIniFileException("Unable to write to C:\\windows\\quillfen.ini");
    };
    main->Show();

    main->Close();

    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(toolkit.hidden.empty());
    EXPECT_FALSE(application->Terminated());
    EXPECT_EQ(toolkit.quitRequests, 0);
    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_TRUE(toolkit.boxes[0].error);
    EXPECT_EQ(toolkit.boxes[0].caption, "Quillfen");
    // The message ends in a letter, so errorBoxText has added the stop.
    EXPECT_EQ(toolkit.boxes[0].text, "Unable to write to C:\\windows\\quillfen.ini.");
}

// The error told the player that the close did not do its work; a window that could never
// close would trap them.
TEST_F(FormsTest, TheCloseAfterOneThatRaisedAnErrorGoesWithoutTheHandler) {
    TForm* main = nullptr;
    application->CreateForm(main);
    int handlerRuns = 0;
    main->OnClose = [&](TObject*, TCloseAction&) {
        ++handlerRuns;
        throw EIniFileException("Unable to write to quillfen.ini");
    };
    main->Show();

    main->Close();
    // The first close failed in the handler and left the form open. This one skips the handler, so
    // the run count and the box count stay at one while the form hides and the application ends.
    main->Close();

    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(application->Terminated());
}

TEST_F(FormsTest, ACloseHandlerThatSetsCaNoneKeepsTheFormOpenWithoutABox) {
    TForm* main = nullptr;
    application->CreateForm(main);
    // Action is passed by reference, so this assignment is how a handler refuses the close without
    // raising an error.
    main->OnClose = [](TObject*, TCloseAction& Action) { Action = TCloseAction::caNone; };
    main->Show();

    main->Close();

    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(application->Terminated());
    EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(FormsTest, ClosingAModalFormEndsItsLoopWithCancelAndNotTheApplication) {
    TForm* main = nullptr;
    TForm* chooser = nullptr;
    application->CreateForm(main);
    application->CreateForm(chooser);
    // Runs while ShowModal has not yet returned, which makes this the close of a modal form. It
    // ends the modal loop, and ShowModal then hands mrCancel to its caller.
    toolkit.whileModal = [&](TForm& form) {
        EXPECT_TRUE(form.Visible());
        form.Close();
    };

    EXPECT_EQ(chooser->ShowModal(), mrCancel);

    EXPECT_FALSE(chooser->Visible());
    EXPECT_EQ(toolkit.shownModally, std::vector<TForm*>{chooser});
    EXPECT_EQ(toolkit.endedModal, std::vector<TForm*>{chooser});
    // The form is hidden and not freed, so its owner still holds it after the modal loop.
    EXPECT_EQ(toolkit.destroyed, std::vector<TForm*>{});
    EXPECT_FALSE(application->Terminated());
    EXPECT_EQ(toolkit.quitRequests, 0);
}

// The desktop session ends, or a signal asks the program to end: the loop ends, and the main
// form's close handler, which would write the settings, does not run.
TEST_F(FormsTest, TerminatingEndsTheLoopWithoutClosingTheMainForm) {
    TForm* main = nullptr;
    application->CreateForm(main);
    bool closed = false;
    main->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    // Ends the application from within the loop, without going through Close; the main form
    // therefore stays visible and its handler is passed over.
    toolkit.whileRunning = [&] { application->Terminate(); };

    application->Run();

    EXPECT_FALSE(closed);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(toolkit.quitRequests, 1);
}

TEST_F(FormsTest, AnApplicationEndedBeforeRunShowsNothing) {
    TForm* main = nullptr;
    application->CreateForm(main);
    // Run has to check for this before it shows or prepares a form, as no event loop would follow.
    application->Terminate();

    application->Run();

    EXPECT_TRUE(toolkit.shown.empty());
    EXPECT_TRUE(toolkit.prepared.empty());
    EXPECT_EQ(toolkit.eventLoopRuns, 0);
}

TEST_F(FormsTest, OnActivateIsRaisedOnlyTheFirstTime) {
    TForm* main = nullptr;
    application->CreateForm(main);
    int activations = 0;
    // Three activations follow, as when a window loses and regains the focus; the handler must run
    // for the first alone.
    main->OnActivate = [&](TObject* Sender) {
        EXPECT_EQ(Sender, main);
        ++activations;
    };

    main->Activate();
    main->Activate();
    main->Activate();

    EXPECT_EQ(activations, 1);
}

TEST_F(FormsTest, HandleEventRunsTheHandlerAndReportsThatNothingWentWrong) {
    bool ran = false;
    EXPECT_TRUE(application->HandleEvent([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(FormsTest, HandleEventShowsAnyErrorInTheErrorBoxAndStopsIt) {
    // Runs a failing handler and returns its box. The boxes are cleared first so that each call is
    // judged by itself, and finished shows that the error broke the handler off.
    const auto shownFor = [&](const std::function<void()>& handler) {
        toolkit.boxes.clear();
        bool finished = false;
        EXPECT_FALSE(application->HandleEvent([&] {
            handler();
            finished = true;
        }));
        EXPECT_FALSE(finished);
        EXPECT_EQ(toolkit.boxes.size(), 1u);
        // The size check above does not stop the test when it fails, and front() on an empty
        // vector is undefined, so an empty box is returned then.
        return toolkit.boxes.empty() ? FakeToolkit::Box{} : toolkit.boxes.front();
    };

    const auto platform =
        shownFor([] { throw ERegistryException("Invalid data type for 'InstallPath'"); });
    EXPECT_TRUE(platform.error);
    EXPECT_EQ(platform.caption, "Quillfen");
    EXPECT_EQ(platform.text, "Invalid data type for 'InstallPath'");

    EXPECT_EQ(shownFor([] { throw std::out_of_range("index out of range"); }).text,
              "index out of range.");
    // An int has no message to show, so a fixed text takes its place; catching std::exception
    // alone would let it through.
    EXPECT_EQ(shownFor([] { throw 42; }).text, "Unknown error.");
}

// The text ends in a letter and still gets no stop: the rule of errorBoxText belongs to error
// boxes, not to messages.
TEST_F(FormsTest, ShowMessageHasTheTitleAsCaptionAndTheTextAsItIs) {
    ShowMessage("Файл не скопированы");

    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_FALSE(toolkit.boxes[0].error);
    EXPECT_EQ(toolkit.boxes[0].caption, "Quillfen");
    EXPECT_EQ(toolkit.boxes[0].text, "Файл не скопированы");
}

// A toolkit whose boxes let a test act while they are open.
class BoxToolkit : public FakeToolkit {
public:
    // The box is recorded first and whileBox runs before the call returns, so to the application
    // the box is still open while the test acts.
    void showMessage(const std::string& caption, const std::string& text) override {
        FakeToolkit::showMessage(caption, text);
        if (whileBox) whileBox();
    }
    void showError(const std::string& caption, const std::string& text) override {
        FakeToolkit::showError(caption, text);
        if (whileBox) whileBox();
    }
    // May be left empty; boxes then return at once.
    std::function<void()> whileBox;
};

// Only main gets an OnDropFiles handler; other stays without one, as the form that cannot take
// files. Each drop is kept as a list of its own, so the tests can tell one drop of two files from
// two drops.
class FormDropTest : public testing::Test {
protected:
    FormDropTest() {
        application->CreateForm(main);
        application->CreateForm(other);
        main->OnDropFiles = [this](TObject*, const std::vector<std::string>& Files) {
            dropped.push_back(Files);
        };
    }

    BoxToolkit toolkit;
    ScopedApplication application;
    TForm* main = nullptr;
    TForm* other = nullptr;
    std::vector<std::vector<std::string>> dropped;
    const std::vector<std::string> files{"/a.w3g"};
};

TEST_F(FormDropTest, OnlyAFormWithOnDropFilesTakesFilesAndOnDragFilesChooses) {
    EXPECT_FALSE(other->AcceptsDrop(files));
    EXPECT_FALSE(main->AcceptsDrop({})) << "a drag of no files";
    EXPECT_TRUE(main->AcceptsDrop(files));
    // OnDragFiles has the last word on a drag: here one file is refused and two are accepted.
    main->OnDragFiles = [](TObject*, const std::vector<std::string>& Files, bool& Accept) {
        Accept = Files.size() > 1;
    };
    EXPECT_FALSE(main->AcceptsDrop(files));
    // DropFiles applies the same test as AcceptsDrop, so a drop that comes although the drag was
    // refused does not reach the handler.
    main->DropFiles(files);
    EXPECT_TRUE(dropped.empty());
    main->DropFiles({"/a.w3g", "/b.w3g"});
    EXPECT_EQ(dropped, (std::vector<std::vector<std::string>>{{"/a.w3g", "/b.w3g"}}));
}

TEST_F(FormDropTest, NoneIsTakenWhileAModalFormOrABoxIsOpen) {
    std::vector<bool> accepted;
    // Tries both the drag and the drop, since each has to refuse on its own.
    const auto tryDrop = [&] {
        accepted.push_back(main->AcceptsDrop(files));
        main->DropFiles(files);
    };
    // Three ways to have something open on top: a modal form here, then a message box and an error
    // box through whileBox. Each adds one refusal to accepted.
    toolkit.whileModal = [&](TForm&) { tryDrop(); };
    toolkit.whileBox = tryDrop;
    other->ShowModal();
    ShowMessage("Файл не скопированы");
    application->ShowException(std::runtime_error("Unable to write to quillfen.ini"));

    EXPECT_EQ(accepted, (std::vector{false, false, false}));
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(main->AcceptsDrop(files)) << "and once they are closed, drops are taken again";
}

TEST(FormSize, AutoSizeFitsTheInsideToTheControlsWhateverTheDesignSize) {
    TForm form(nullptr);
    form.SetBounds(248, 117, 400, 216);
    form.SetClientSize(500, 300);
    form.SetAutoSize(true);
    (new TPanel(&form, &form))->SetBounds(0, 0, 392, 49);
    (new TPanel(&form, &form))->SetBounds(280, 160, 112, 29);
    (new TPanel(&form, &form))->SetBounds(0, 52, 277, 137);

    // The farthest edges decide, not the sizes set before: the width is the larger of 0 + 392 and
    // 280 + 112, both 392, and the height is 160 + 29 = 52 + 137 = 189.
    EXPECT_EQ(form.ClientWidth(), 392);
    EXPECT_EQ(form.ClientHeight(), 189);
}

TEST(FormSize, WithoutAutoSizeTheClientSizeWinsOverTheOuterSize) {
    TForm form(nullptr);
    form.SetBounds(303, 118, 300, 250);
    (new TPanel(&form, &form))->SetBounds(0, 0, 201, 195);
    // Until a client size is set the outer size serves as the inside, and the smaller panel does
    // not shrink it.
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 250);

    form.SetClientSize(201, 195);
    EXPECT_EQ(form.ClientWidth(), 201);
    EXPECT_EQ(form.ClientHeight(), 195);
}


// The window keys without a toolkit's windows; WindowKeysContract shows them through each
// toolkit's.
class FormKeysTest : public FormsTest {};

TEST_F(FormKeysTest, EscapeClosesOnlyAModalForm) {
    TForm* form = nullptr;
    application->CreateForm(form);
    form->Show();
    // The form was shown with Show and not with ShowModal, so Escape reports that it did nothing.
    EXPECT_FALSE(form->Escape());
    EXPECT_TRUE(form->Visible()) << "the main window stays";
}

TEST_F(FormKeysTest, AFormWithoutTabStopsHasNoNextOneAndALabelIsNone) {
    TForm* form = nullptr;
    application->CreateForm(form);
    auto* panel = new TPanel(form, form);
    new TLabel(form, panel);
    EXPECT_TRUE(form->TabStops().empty());
    // A null start asks for the first stop; with none to find the search must end with null and
    // not go round forever.
    EXPECT_EQ(form->NextTabStop(nullptr, true), nullptr);
}

TEST_F(FormKeysTest, TheCaptionMarkupDoublesAnAmpersandAndMarksOnlyTheAccessKey) {
    TForm* form = nullptr;
    application->CreateForm(form);
    auto* button = new TSpeedButton(form, form);
    button->SetCaption("Папка & выбор");
    button->SetAccessKey("в");
    // The ampersand in the caption is doubled even while access keys are hidden, since a single
    // one would be read as the mark of an access key.
    EXPECT_EQ(button->CaptionMarkup(), "Папка && выбор");
    form->ShowAccessKeys(true);
    // The mark goes before the first letter that matches the key, here the one that begins the
    // last word.
    EXPECT_EQ(button->CaptionMarkup(), "Папка && &выбор");
    // Case does not matter.
    EXPECT_TRUE(button->TakesAccessKey("В"));
    // On the Russian keyboard layout this Latin letter shares its key with the access key, so the
    // button answers whichever layout is active.
    EXPECT_TRUE(button->TakesAccessKey("d"));
    // The whole text must match, so the right letter followed by a space is refused.
    EXPECT_FALSE(button->TakesAccessKey("в "));
}

}  // namespace
