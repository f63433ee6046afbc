// Ownership of components, parent links of controls, and the notices a view gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace {

// Writes its name into a log when it goes.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), log_(log) {
        Name = std::move(name);
    }
    ~Probe() override { log_.push_back(Name); }

private:
    // A reference, so the log must outlive the probe; the tests declare it before the owner for
    // that reason.
    std::vector<std::string>& log_;
};

class RecordingView : public ControlView {
public:
    void changed(ControlChange change) override { changes.push_back(change); }
    std::vector<ControlChange> changes;
};

// The components made with new are not deleted here: the owner on the stack frees them at the
// closing brace, from the third back to the first. The second frees its own child on the way,
// before the first is reached.
TEST(ComponentOwnership, OwnerFreesWhatItOwnsLastCreatedFirst) {
    std::vector<std::string> freed;
    {
        Probe owner(nullptr, "owner", freed);
        new Probe(&owner, "first", freed);
        auto* second = new Probe(&owner, "second", freed);
        new Probe(second, "second's own", freed);
        new Probe(&owner, "third", freed);
    }
    // Each component's own destructor runs before it frees what it owns.
    EXPECT_EQ(freed,
              (std::vector<std::string>{"owner", "third", "second", "second's own", "first"}));
}

TEST(ComponentOwnership, AComponentFreedEarlyLeavesItsOwner) {
    std::vector<std::string> freed;
    {
        Probe owner(nullptr, "owner", freed);
        new Probe(&owner, "kept", freed);
        // Freed by hand while its owner lives. It has to leave the owner's list, or the owner
        // would delete it again at the closing brace and "early" would be logged twice.
        delete new Probe(&owner, "early", freed);
        EXPECT_EQ(freed, std::vector<std::string>{"early"});
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"early", "owner", "kept"}));
}

TEST(ComponentOwnership, DestroyComponentsFreesWhatItOwnsNowAndTheOwnerGoesOn) {
    std::vector<std::string> freed;
    Probe owner(nullptr, "owner", freed);
    new Probe(&owner, "first", freed);
    new Probe(&owner, "second", freed);

    owner.DestroyComponents();
    EXPECT_EQ(freed, (std::vector<std::string>{"second", "first"}));

    // The owner still takes new components after the call, and the second call frees just this
    // one: the log grows by "later" alone.
    new Probe(&owner, "later", freed);
    owner.DestroyComponents();
    EXPECT_EQ(freed, (std::vector<std::string>{"second", "first", "later"}));
}

// Keeps a pointer to another component, which it drops when told that the other is going.
class Watcher : public TComponent {
public:
    using TComponent::TComponent;

    // Sets the pointer and asks to be told; Notification() clears the pointer again when the other
    // component goes.
    void watch(TComponent* other) {
        watched = other;
        other->FreeNotification(this);
    }

    TComponent* watched = nullptr;
    std::vector<TComponent*> toldOf;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        // Any operation other than a removal fails the test that caused it.
        EXPECT_EQ(operation, TOperation::opRemove);
        toldOf.push_back(component);
        if (component == watched) watched = nullptr;
    }
};

TEST(FreeNotification, TheWatcherIsToldOnceWhenTheWatchedGoes) {
    Watcher watcher(nullptr);
    auto* watched = new TComponent(nullptr);
    watcher.watch(watched);
    // Asking twice must not register twice: toldOf is expected to hold a single entry below.
    watcher.watch(watched);

    delete watched;

    // The component is gone by now, so its pointer serves as an address to compare and is not
    // followed.
    EXPECT_EQ(watcher.toldOf, std::vector<TComponent*>{watched});
    EXPECT_EQ(watcher.watched, nullptr);
}

// Run under the sanitizers: the watched one must not reach back to a freed watcher.
TEST(FreeNotification, AWatcherFreedFirstIsNeverToldOf) {
    auto* watched = new Watcher(nullptr);
    auto* watcher = new Watcher(nullptr);
    watcher->watch(watched);
    // The address is noted before the delete, for the comparison after it.
    const std::vector<TComponent*> toldOfTheWatcher{watcher};

    // The link works both ways: the watched one hears that its watcher goes, and forgets it.
    // Otherwise the delete of the watched one below would notify freed memory.
    delete watcher;
    EXPECT_EQ(watched->toldOf, toldOfTheWatcher) << "told both ways";
    delete watched;
}

TEST(FreeNotification, OnlyTheWatchersStillThereAreTold) {
    Watcher staying(nullptr);
    auto* leaving = new Watcher(nullptr);
    auto* watched = new TComponent(nullptr);
    staying.watch(watched);
    leaving->watch(watched);

    // The two watchers have no link to each other, so the one that stays hears nothing of this
    // delete and is told of the watched component alone.
    delete leaving;
    delete watched;

    EXPECT_EQ(staying.toldOf, std::vector<TComponent*>{watched});
}

TEST(ControlParents, ControlsAreListedInTheirParentInCreationOrder) {
    TForm form(nullptr);
    // The first argument is the owner, the second the parent. The form owns the label and the edit
    // too, yet its Controls() lists just the panel, since the other two have the panel as parent.
    auto* panel = new TPanel(&form, &form);
    auto* label = new TLabel(&form, panel);
    auto* edit = new TEdit(&form, panel);

    EXPECT_EQ(panel->Parent(), &form);
    EXPECT_EQ(label->Parent(), panel);
    EXPECT_EQ(form.Controls(), std::vector<TControl*>{panel});
    EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{label, edit}));

    delete label;
    EXPECT_EQ(panel->Controls(), std::vector<TControl*>{edit});
}

// The form owns the panel and the controls inside it, and frees them after its own parts
// are gone; the panel likewise goes before the controls in it. Run under the sanitizers.
TEST(ControlParents, AParentFreedBeforeItsControlsLeavesThemNoDanglingLink) {
    auto* form = new TForm(nullptr);
    auto* panel = new TPanel(form, form);
    new TEdit(form, panel);
    // The label's owner is not the form, so it outlives both the panel and the form and its parent
    // link can still be read after the panel is gone.
    auto* orphanOwner = new TComponent(nullptr);
    auto* orphan = new TLabel(orphanOwner, panel);

    delete panel;
    EXPECT_EQ(orphan->Parent(), nullptr);
    // Frees the edit as well, whose parent was deleted before it.
    delete form;
    delete orphanOwner;
}

// Four calls bring three notices: the bounds give Appearance, the first text Contents, the
// repeated text nothing, and read-only Appearance again.
TEST(ControlViews, TheAttachedViewHearsOfEachChangeUntilDetached) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form, &form);
    RecordingView view;
    edit->SetView(&view);

    edit->SetBounds(8, 16, 310, 21);
    edit->SetText("C:\\Games");
    edit->SetText("C:\\Games");
    edit->SetReadOnly(true);
    EXPECT_EQ(view.changes,
              (std::vector<ControlChange>{ControlChange::Appearance, ControlChange::Contents,
                                          ControlChange::Appearance}));

    // Without a view the control goes on taking changes: the count stays at 3 while the colour is
    // still set.
    edit->SetView(nullptr);
    edit->SetColor(TColor::clScrollBar);
    EXPECT_EQ(view.changes.size(), 3u);
    EXPECT_EQ(edit->Text(), "C:\\Games");
    EXPECT_EQ(edit->Color(), TColor::clScrollBar);
}

TEST(SpeedButton, AClickRunsOnClickWithTheButtonAsSender) {
    TForm form(nullptr);
    auto* button = new TSpeedButton(&form, &form);
    button->Click();  // no handler: nothing happens

    TObject* sender = nullptr;
    button->OnClick = [&](TObject* Sender) { sender = Sender; };
    button->Click();
    EXPECT_EQ(sender, button);
}

}  // namespace
