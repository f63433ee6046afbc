#pragma once

#include <string>
#include <vector>

#include "platform/controls/Buttons.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/FileCtrl.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

// The main window: the destination folder, the browsing lists and the copy button.
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TPanel* Panel3;
    TLabel* Label1;
    TEdit* Edit1;
    TSpeedButton* SpeedButton1;
    TPanel* Panel1;
    TLabel* Label4;
    TDirectoryListBox* DirectoryListBox1;
    TFileListBox* FileListBox1;
    TDriveComboBox* DriveComboBox1;
    TSpeedButton* SpeedButton3;
    TPanel* Panel2;
    TLabel* Label5;
    TLabel* Label2;
    TLabel* Label6;
    TLabel* Label3;
    TPanel* Panel4;
    TEdit* Edit2;

    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void FormDragFiles(TObject* Sender, const std::vector<std::string>& Files, bool& Accept);
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& Files);

    // A file the program was started with, as a Windows path: once the first activation's
    // load is done, the lists show it selected, ready to copy.
    void showAtStart(std::string file);

    // The settings file: folders and destination remembered between runs.
    void ReadParams();
    void WriteParams();

private:
    // Copies `source` into the destination folder under `name`, as "Копировать" does; false
    // when it was not copied.
    bool copyIntoDestination(const std::string& source, const std::string& name);
    bool isReplayToDrop(const std::string& hostPath) const;

    // The game's install folder as last read from the registry; the main window lives as
    // long as the process, and so does this.
    std::string cachedInstallPath_;
    std::string fileGivenAtStart_;
};

extern TForm1* Form1;
