/*
 * Setters store the new value before calling Changed, so a view that reads it back sees the new
 * state.
 */
#include "platform/controls/ExtCtrls.h"

TPanel::TPanel(TComponent* owner, TWinControl* parent) : TWinControl(owner, parent) {}

void TPanel::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    Changed();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    bevelOuter_ = bevel;
    Changed();
}

void TPanel::Accept(ControlVisitor& visitor) { visitor.visit(*this); }
