/*
 * A button that holds its caption and flat state for a view to show; the toolkit reports a click
 * through Click, which runs OnClick if one is set.
 */
#pragma once

#include <string>

#include "platform/controls/Controls.h"

class TSpeedButton : public TControl {
public:
    TSpeedButton(TComponent* owner, TWinControl* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);

    TNotifyEvent OnClick;
    // What the toolkit calls when the user clicks the button.
    void Click();

    void Accept(ControlVisitor& visitor) override;

private:
    std::string caption_;
    bool flat_ = false;
};
