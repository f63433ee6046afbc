/*
 * The label and the edit field store what their setters are given and then call Changed(), with
 * ControlChange::Contents when the text is what changed.
 */
#include "platform/controls/StdCtrls.h"

#include <utility>

TLabel::TLabel(TComponent* owner, TWinControl* parent) : TControl(owner, parent) {}

void TLabel::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed(ControlChange::Contents);
}

void TLabel::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

TEdit::TEdit(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent) {
    SetColor(TColor::clWindow);
}

void TEdit::SetText(std::string text) {
    // Setting the text it already has reports no change.
    if (text == text_) return;
    text_ = std::move(text);
    Changed(ControlChange::Contents);
}

void TEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Changed();
}

void TEdit::Accept(ControlVisitor& visitor) { visitor.visit(*this); }
