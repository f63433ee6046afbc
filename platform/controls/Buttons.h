#pragma once

#include <string>
#include <string_view>

#include "platform/controls/Controls.h"

class TSpeedButton : public TControl {
public:
    TSpeedButton(TComponent* owner, TWinControl* parent);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // The letter of the caption that Alt with it clicks, underlined while Alt is held.
    const std::string& AccessKey() const { return accessKey_; }
    void SetAccessKey(std::string letter);
    // Whether `character`, typed with Alt, is the access key: the letter in either case, or
    // the Latin letter on the same key of a Russian keyboard, for a Latin layout.
    bool TakesAccessKey(std::string_view character) const;
    // The caption as both toolkits draw it: "&" before the access key while its window
    // shows the access keys, "&&" for an "&" of the caption.
    std::string CaptionMarkup() const;
    // What the button's tooltip says.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint);

    TNotifyEvent OnClick;
    // What the toolkit calls when the user clicks the button.
    void Click();

    void Accept(ControlVisitor& visitor) override;

private:
    std::string caption_;
    bool flat_ = false;
    std::string accessKey_;
    std::string hint_;
};
