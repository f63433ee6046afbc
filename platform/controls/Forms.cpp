/*
 * Holds the state of the program's windows and of the application object, and leaves the actual
 * showing, hiding and looping to the toolkit. Run needs a form registered through addForm; it
 * shows the main form, prepares the others and then enters the event loop. A form ends through
 * Close, which may consult OnClose, hides the form and then stops either its own modal loop or,
 * for the main form, the application. Modal dialogs and error boxes share one depth count, which
 * file drops check.
 */
#include "platform/controls/Forms.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/controls/Buttons.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/Toolkit.h"

namespace {

TApplication theApplication;

}  // namespace

TApplication* Application = &theApplication;

namespace {

// Goes depth first: a control comes before its own children, and a container that is no tab stop
// still contributes those inside it. The stable sort keeps child order for equal numbers, so
// siblings with orders 1, 0, 1 come out second, first, third.
void appendTabStops(const TWinControl& parent, std::vector<TControl*>& stops) {
    std::vector<TWinControl*> windowed;
    for (TControl* child : parent.Controls()) {
        if (auto* control = dynamic_cast<TWinControl*>(child)) windowed.push_back(control);
    }
    std::stable_sort(windowed.begin(), windowed.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    for (TWinControl* control : windowed) {
        if (control->TabStop()) stops.push_back(control);
        appendTabStops(*control, stops);
    }
}

template <typename Visit>
void forEachButton(const TWinControl& parent, const Visit& visit) {
    for (TControl* child : parent.Controls()) {
        if (auto* button = dynamic_cast<TSpeedButton*>(child)) visit(*button);
        if (const auto* inner = dynamic_cast<const TWinControl*>(child))
            forEachButton(*inner, visit);
    }
}

}  // namespace

const TForm* formHolding(const TControl& control) {
    const TControl* top = &control;
    while (top->Parent() != nullptr) top = top->Parent();
    return dynamic_cast<const TForm*>(top);
}

TForm::TForm(TComponent* owner) : TWinControl(owner, nullptr) {}

TForm::~TForm() {
    if (Toolkit* shownBy = installedToolkit()) shownBy->formDestroyed(*this);
}

void TForm::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed();
}

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    Changed();
}

int TForm::ClientWidth() const {
    // The size reaches the farthest child edge, measured from 0: children at 10 with width 50 and
    // at 40 with width 30 give 70. Otherwise a negative clientWidth_ means none was set.
    if (autoSize_ && !Controls().empty()) {
        int right = 0;
        for (const TControl* control : Controls())
            right = std::max(right, control->Left() + control->Width());
        return right;
    }
    return clientWidth_ >= 0 ? clientWidth_ : Width();
}

int TForm::ClientHeight() const {
    if (autoSize_ && !Controls().empty()) {
        int bottom = 0;
        for (const TControl* control : Controls())
            bottom = std::max(bottom, control->Top() + control->Height());
        return bottom;
    }
    return clientHeight_ >= 0 ? clientHeight_ : Height();
}

void TForm::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Changed();
}

void TForm::SetPosition(TPosition position) {
    position_ = position;
    Changed();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    Changed();
}

void TForm::Show() {
    visible_ = true;
    toolkit().showForm(*this);
}

int TForm::ShowModal() {
    const TApplication::ModalScope modal;
    modalResult_ = mrNone;
    modal_ = true;
    visible_ = true;
    toolkit().runModal(*this);
    modal_ = false;
    return modalResult_;
}

void TForm::Close() {
    TCloseAction action = TCloseAction::caHide;
    // An OnClose that throws leaves the form open, but the next Close skips the handler, so a
    // failing one can't hold the window open for good.
    if (!closeFailed_) {
        closeFailed_ = !Application->HandleEvent([&] {
            if (OnClose) OnClose(this, action);
        });
        if (closeFailed_ || action == TCloseAction::caNone) return;
    }
    hide();
    if (modal_) {
        // Set before the loop ends, because ShowModal returns this value once runModal is back.
        modalResult_ = mrCancel;
        toolkit().endModal(*this);
    } else if (Application->MainForm() == this) {
        Application->Terminate();
    }
}

std::vector<TControl*> TForm::TabStops() const {
    std::vector<TControl*> stops;
    appendTabStops(*this, stops);
    return stops;
}

TControl* TForm::NextTabStop(const TControl* from, bool forward) const {
    const std::vector<TControl*> stops = TabStops();
    if (stops.empty()) return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t at = std::find(stops.begin(), stops.end(), from) - stops.begin();
    // A null or unlisted `from` enters the ring at its first or last stop.
    if (at == count) return forward ? stops.front() : stops.back();
    // Stepping back adds count - 1 so the remainder never goes negative: from 0 of 3 stops, (0 +
    // 2) % 3 gives 2.
    return stops[static_cast<std::size_t>((at + (forward ? 1 : count - 1)) % count)];
}

bool TForm::AccessKey(std::string_view character) {
    TSpeedButton* target = nullptr;
    forEachButton(*this, [&](TSpeedButton& button) {
        if (target == nullptr && button.TakesAccessKey(character)) target = &button;
    });
    if (target == nullptr) return false;
    // Clicked only after the walk, so a handler that adds or removes controls can't upset the loop
    // over them. When several buttons take the key, the first found wins.
    target->Click();
    return true;
}

void TForm::ShowAccessKeys(bool shown) {
    if (shown == accessKeysShown_) return;
    accessKeysShown_ = shown;
    forEachButton(*this, [](const TSpeedButton& button) { button.Invalidate(); });
}

bool TForm::Escape() {
    if (!modal_) return false;
    Close();
    return true;
}

void TForm::Activate() {
    if (activated_) return;
    // Set before the handler runs, so activation during it doesn't call it again.
    activated_ = true;
    if (OnActivate) OnActivate(this);
}

bool TForm::AcceptsDrop(const std::vector<std::string>& files) {
    if (!OnDropFiles || Application->ModalOpen() || files.empty()) return false;
    bool accept = true;
    if (OnDragFiles) OnDragFiles(this, files, accept);
    return accept;
}

void TForm::DropFiles(const std::vector<std::string>& files) {
    // Asks again at the drop itself, since a modal window may have opened since the drag was
    // accepted; OnDragFiles therefore runs here too.
    if (AcceptsDrop(files)) OnDropFiles(this, files);
}

void TForm::hide() {
    visible_ = false;
    toolkit().hideForm(*this);
}

void TForm::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

TApplication::TApplication() : TComponent(nullptr) {}

// Remembers the object it counted on, so the destructor lowers that same count even if Application
// has been pointed elsewhere.
TApplication::ModalScope::ModalScope() : application_(Application) { ++application_->modalDepth_; }

TApplication::ModalScope::~ModalScope() { --application_->modalDepth_; }

void TApplication::SetTitle(std::string title) { title_ = std::move(title); }

void TApplication::addForm(TForm& form) {
    forms_.push_back(&form);
    form.FreeNotification(this);
    if (mainForm_ == nullptr) mainForm_ = &form;
}

// Compares addresses only, as the component is going away. With the main form gone, the next form
// added takes its place.
void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    std::erase(forms_, component);
    if (component == mainForm_) mainForm_ = nullptr;
}

void TApplication::Run() {
    if (mainForm_ == nullptr || terminated_) return;
    mainForm_->Show();
    // Showing the main form may already have led to Terminate.
    if (terminated_) return;
    for (TForm* form : forms_) {
        if (form != mainForm_) toolkit().prepareForm(*form);
    }
    toolkit().runEventLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    toolkit().quitEventLoop();
}

bool TApplication::HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}

void TApplication::ShowException(const std::exception& error) {
    const ModalScope box;
    toolkit().showError(title_, errorBoxText(error.what()));
}

// Adds a full stop when the last byte sorts after '.', as letters and digits do: "Disk full"
// becomes "Disk full.", while "Stop!" and an empty message stay as they are.
std::string errorBoxText(const std::string& message) {
    // Bytes compare unsigned, so a message ending in a multi-byte letter gets its stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}
