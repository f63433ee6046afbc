/*
 * Keeps the ties between components: owner and owned, parent and child, and pairs that asked to
 * hear of each other's end. Constructors enter an object in its owner's and parent's lists, and
 * destructors take it out again. Control setters store their value and then tell the attached
 * view.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <utility>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        // The other side's entry goes before the call, so that it will not notify this component
        // once freed.
        std::erase(other->freeNotifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    // The owner's DestroyComponents loop ends only because each component removes itself here.
    if (owner_ != nullptr) std::erase(owner_->owned_, this);
    DestroyComponents();
}

// Each one leaves the list itself, and still knows its owner while its own destructors run.
void TComponent::DestroyComponents() {
    while (!owned_.empty()) delete owned_.back();
}

void TComponent::FreeNotification(TComponent* component) {
    // Ties are always entered on both sides, so looking in this list alone is enough to refuse a
    // duplicate.
    if (component == nullptr || component == this ||
        std::find(freeNotifies_.begin(), freeNotifies_.end(), component) != freeNotifies_.end())
        return;
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
}

TControl::TControl(TComponent* owner, TWinControl* parent) : TComponent(owner), parent_(parent) {
    if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TControl::~TControl() {
    if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Changed();
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    Changed();
}

void TControl::SetColor(TColor color) {
    color_ = color;
    Changed();
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    Changed();
}

void TControl::SetAccessibleName(std::string name) {
    accessibleName_ = std::move(name);
    Changed();
}

void TControl::Changed(ControlChange change) const {
    // With no view attached the new value is just stored.
    if (view_ != nullptr) view_->changed(change);
}

void TWinControl::SetBevelKind(TBevelKind kind) {
    bevelKind_ = kind;
    Changed();
}

TWinControl::~TWinControl() {
    // A form frees the controls it owns only after this part of it is gone.
    for (TControl* control : controls_) control->parent_ = nullptr;
}
