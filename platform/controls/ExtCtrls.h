/*
 * A panel that can hold other controls and keeps its border and outer bevel for a view; it starts
 * with no border and a raised bevel.
 */
#pragma once

#include "platform/controls/Controls.h"

class TPanel : public TWinControl {
public:
    TPanel(TComponent* owner, TWinControl* parent);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);

    void Accept(ControlVisitor& visitor) override;

private:
    TBorderStyle borderStyle_ = TBorderStyle::bsNone;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};
