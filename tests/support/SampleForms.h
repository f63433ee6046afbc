#pragma once

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace testing_support {

// A window like the program's main window: a bordered panel holding a label, a read-only
// field and a flat button, sized to its content and centred on the desktop.
class SampleForm : public TForm {
public:
    explicit SampleForm(TComponent* owner);

    TPanel* Panel;
    TLabel* Label;
    TEdit* Edit;
    TSpeedButton* Button;
};

// A window like the folder chooser.
class ToolForm : public TForm {
public:
    explicit ToolForm(TComponent* owner);
};

}  // namespace testing_support
