#include "platform/controls/Buttons.h"

#include <utility>

#include "platform/controls/Forms.h"
#include "platform/system/CaseFold.h"

namespace {

// The letters of a Russian keyboard and the Latin letters on the same keys, in one order.
constexpr std::string_view russianLetters = "йцукенгшщзфывапролдячсмить";
constexpr std::string_view latinLetters = "qwertyuiopasdfghjklzxcvbnm";

// The Latin letter on the key of a Russian one (lower case), or empty text.
std::string latinOnTheSameKey(const std::string& russianLetter) {
    const std::size_t at = russianLetters.find(russianLetter);
    if (at == std::string_view::npos || at % 2 != 0) return {};
    return std::string(1, latinLetters[at / 2]);
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner, TWinControl* parent) : TControl(owner, parent) {}

void TSpeedButton::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed(ControlChange::Contents);
}

void TSpeedButton::SetFlat(bool flat) {
    flat_ = flat;
    Changed();
}

void TSpeedButton::SetAccessKey(std::string letter) {
    accessKey_ = std::move(letter);
    Changed(ControlChange::Contents);
}

bool TSpeedButton::TakesAccessKey(std::string_view character) const {
    if (accessKey_.empty() || character.empty()) return false;
    const std::string typed = sys::foldCase(character);
    const std::string letter = sys::foldCase(accessKey_);
    return typed == letter || typed == latinOnTheSameKey(letter);
}

std::string TSpeedButton::CaptionMarkup() const {
    const TForm* form = formHolding(*this);
    const bool shown = form != nullptr && form->AccessKeysShown() && !accessKey_.empty();
    const std::size_t keyAt = shown ? caption_.find(accessKey_) : std::string::npos;
    std::string markup;
    for (std::size_t i = 0; i < caption_.size(); ++i) {
        if (i == keyAt) markup += '&';
        if (caption_[i] == '&') markup += '&';
        markup += caption_[i];
    }
    return markup;
}

void TSpeedButton::SetHint(std::string hint) {
    hint_ = std::move(hint);
    Changed(ControlChange::Contents);
}

void TSpeedButton::Click() {
    if (OnClick) OnClick(this);
}

void TSpeedButton::Accept(ControlVisitor& visitor) { visitor.visit(*this); }
