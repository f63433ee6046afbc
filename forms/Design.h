#pragma once

#include <string>

#include "platform/controls/Buttons.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"

// What both windows' designs share: the label font, and placing a named control.
namespace design {

inline const TFont labelFont{"Verdana", 11, TFontCharset::RUSSIAN_CHARSET, 0};

struct Bounds {
    int left, top, width, height;
};

// Creates a control owned by `form` inside `parent`, named and placed as the design says.
template <typename Control>
Control* place(TComponent* form, TWinControl* parent, std::string name, Bounds bounds) {
    auto* control = new Control(form, parent);
    control->Name = std::move(name);
    control->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
    return control;
}

// Both windows' panels have a single-line border and a spaced outer bevel.
inline TPanel* placePanel(TComponent* form, TWinControl* parent, std::string name, Bounds bounds) {
    auto* panel = place<TPanel>(form, parent, std::move(name), bounds);
    panel->SetBorderStyle(TBorderStyle::bsSingle);
    panel->SetBevelOuter(TBevelCut::bvSpace);
    return panel;
}

inline TLabel* placeLabel(TComponent* form, TWinControl* parent, std::string name, Bounds bounds,
                          std::string caption) {
    auto* label = place<TLabel>(form, parent, std::move(name), bounds);
    label->SetFont(labelFont);
    label->SetCaption(std::move(caption));
    return label;
}

inline TEdit* placeReadOnlyField(TComponent* form, TWinControl* parent, std::string name,
                                 Bounds bounds) {
    auto* edit = place<TEdit>(form, parent, std::move(name), bounds);
    edit->SetReadOnly(true);
    edit->SetColor(TColor::clScrollBar);
    edit->SetBevelKind(TBevelKind::bkSoft);
    return edit;
}

inline TSpeedButton* placeButton(TComponent* form, TWinControl* parent, std::string name,
                                 Bounds bounds, std::string caption) {
    auto* button = place<TSpeedButton>(form, parent, std::move(name), bounds);
    button->SetFlat(true);
    button->SetCaption(std::move(caption));
    return button;
}

}  // namespace design
