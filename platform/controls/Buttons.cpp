/*
 * Setters store the value, then tell the view: a new caption counts as changed contents, a new
 * flat state only as changed appearance.
 */
#include "platform/controls/Buttons.h"

#include <utility>

TSpeedButton::TSpeedButton(TComponent* owner, TWinControl* parent) : TControl(owner, parent) {}

void TSpeedButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed(ControlChange::Contents);
}

void TSpeedButton::SetFlat(bool flat) {
    flat_ = flat;
    Changed();
}

void TSpeedButton::Click() {
    if (OnClick) OnClick(this);
}

void TSpeedButton::Accept(ControlVisitor& visitor) { visitor.visit(*this); }
