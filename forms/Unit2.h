#pragma once

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

// The folder chooser: a small tool window in which the user picks the destination folder.
class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* Owner);

    TPanel* Panel1;
    TLabel* Label1;
    TDirectoryListBox* DirectoryListBox1;
    TDriveComboBox* DriveComboBox1;
    TSpeedButton* SpeedButton1;

    void SpeedButton1Click(TObject* Sender);
};

extern TForm2* Form2;
