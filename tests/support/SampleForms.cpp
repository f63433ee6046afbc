/*
 * Builds two sample windows entirely in their constructors. SampleForm gets its own properties
 * first and then its controls, while ToolForm sets properties only.
 */
#include "tests/support/SampleForms.h"

#include "forms/Design.h"

namespace testing_support {

SampleForm::SampleForm(TComponent* owner) : TForm(owner) {
    Name = "SampleForm";
    SetCaption("Quillfen - sample");
    SetBounds(248, 117, 400, 216);
    SetAutoSize(true);
    SetPosition(TPosition::poDesktopCenter);
    // Panel has to exist before the label, field and button, since each of them is placed with it
    // as an argument.
    Panel = design::placePanel(this, this, "Panel3", {0, 0, 392, 49});
    Label = design::placeLabel(this, Panel, "Label1", {8, 2, 225, 13},
                               "Адрес к папке \"WarCraft III\\Replay\\\":");
    Edit = design::placeReadOnlyField(this, Panel, "Edit1", {8, 16, 310, 21});
    Edit->SetText("C:\\Games\\Warcraft III\\replay\\");
    Button = design::placeButton(this, Panel, "SpeedButton1", {325, 16, 57, 21}, "Выбрать");
}

ToolForm::ToolForm(TComponent* owner) : TForm(owner) {
    Name = "ToolForm";
    SetCaption("Выбор директории");
    SetClientSize(201, 195);
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
    SetPosition(TPosition::poDesktopCenter);
}

}  // namespace testing_support
