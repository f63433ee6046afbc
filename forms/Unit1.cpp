#include "forms/Unit1.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "forms/Design.h"
#include "forms/Unit2.h"
#include "platform/controls/Dialogs.h"
#include "platform/system/FileCopy.h"
#include "platform/system/FolderListing.h"
#include "platform/system/IniFiles.h"
#include "platform/system/Paths.h"
#include "platform/system/Registry.h"

using design::place;
using design::placeButton;
using design::placeLabel;
using design::placePanel;
using design::placeReadOnlyField;

TForm1* Form1 = nullptr;

namespace {

const char* const replayMask = "*.w3g";
const char* const settingsFileName = "quillfen.ini";
const char* const gameRegistryKey = "software\\Blizzard Entertainment\\Warcraft III";
const char* const copyRefused = "Файл не скопированы";

// The last part of a path, after its last "\" or "/".
std::string lastPart(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    Name = "Form1";
    SetCaption("Quillfen - разработчики Quillfen");
    SetBounds(248, 117, 400, 216);
    SetAutoSize(true);
    SetPosition(TPosition::poDesktopCenter);
    SetColor(TColor::clBtnFace);

    Panel3 = placePanel(this, this, "Panel3", {0, 0, 392, 49});
    Panel3->SetTabOrder(1);
    Label1 = placeLabel(this, Panel3, "Label1", {8, 2, 225, 13},
                        "Адрес к папке \"WarCraft III\\Replay\\\":");
    Edit1 = placeReadOnlyField(this, Panel3, "Edit1", {8, 16, 310, 21});
    SpeedButton1 = placeButton(this, Panel3, "SpeedButton1", {325, 16, 57, 21}, "Выбрать");
    SpeedButton1->SetAccessKey("В");
    SpeedButton1->SetHint("Выбрать (Alt+В)");

    Panel1 = placePanel(this, this, "Panel1", {0, 52, 277, 137});
    Panel1->SetTabOrder(0);
    Label4 = placeLabel(this, Panel1, "Label4", {40, 1, 169, 13}, "Файлы которые копировать:");
    DirectoryListBox1 =
        place<TDirectoryListBox>(this, Panel1, "DirectoryListBox1", {4, 16, 133, 85});
    DirectoryListBox1->SetItemHeight(16);
    DirectoryListBox1->SetBevelKind(TBevelKind::bkSoft);
    DirectoryListBox1->SetTabOrder(0);
    FileListBox1 = place<TFileListBox>(this, Panel1, "FileListBox1", {140, 16, 129, 85});
    FileListBox1->SetItemHeight(13);
    FileListBox1->SetMask(replayMask);
    FileListBox1->SetBevelKind(TBevelKind::bkSoft);
    FileListBox1->SetTabOrder(1);
    DriveComboBox1 = place<TDriveComboBox>(this, Panel1, "DriveComboBox1", {4, 107, 189, 19});
    DriveComboBox1->SetBevelKind(TBevelKind::bkSoft);
    DriveComboBox1->SetTabOrder(2);
    SpeedButton3 = placeButton(this, Panel1, "SpeedButton3", {197, 106, 72, 22}, "Копировать");
    SpeedButton3->SetAccessKey("К");
    SpeedButton3->SetHint("Копировать (Enter, Alt+К)");

    Panel2 = placePanel(this, this, "Panel2", {280, 52, 111, 105});
    Panel2->SetTabOrder(2);
    Label5 = placeLabel(this, Panel2, "Label5", {4, 16, 97, 18}, "Quillfen");
    Label5->SetFont({"Verdana", 16, TFontCharset::RUSSIAN_CHARSET, fsBold | fsItalic});
    Label2 = placeLabel(this, Panel2, "Label2", {16, 44, 69, 13}, "Сайт наших");
    Label6 = placeLabel(this, Panel2, "Label6", {23, 56, 59, 13}, "программ:");
    Label3 = placeLabel(this, Panel2, "Label3", {3, 76, 101, 13}, "quillfen.example");

    Panel4 = placePanel(this, this, "Panel4", {280, 160, 112, 29});
    Panel4->SetTabOrder(3);
    Edit2 = placeReadOnlyField(this, Panel4, "Edit2", {4, 2, 100, 21});
    Edit2->SetText(replayMask);

    // What a screen reader says for the fields, lists and the drive selector: the label above
    // them, or for those the one label does not name, what they hold.
    Edit1->SetAccessibleName(Label1->Caption());
    DirectoryListBox1->SetAccessibleName("Папки");
    FileListBox1->SetAccessibleName(Label4->Caption());
    DriveComboBox1->SetAccessibleName("Диск");
    Edit2->SetAccessibleName("Имя файла");

    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(FileListBox1);
    FileListBox1->SetFileEdit(Edit2);

    // The file given at start shows even when the load met an error, which its box has told.
    OnActivate = [this](TObject* Sender) {
        Application->HandleEvent([&] { FormActivate(Sender); });
        if (!fileGivenAtStart_.empty()) FileListBox1->SetFileName(fileGivenAtStart_);
    };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
    SpeedButton3->OnClick = [this](TObject* Sender) { SpeedButton3Click(Sender); };
    // The buttons never take the focus; Enter on the selected replay copies it.
    FileListBox1->OnEnterFile = [this](TObject* Sender) { SpeedButton3Click(Sender); };
    OnDragFiles = [this](TObject* Sender, const std::vector<std::string>& Files, bool& Accept) {
        FormDragFiles(Sender, Files, Accept);
    };
    OnDropFiles = [this](TObject* Sender, const std::vector<std::string>& Files) {
        FormDropFiles(Sender, Files);
    };
}

void TForm1::showAtStart(std::string file) { fileGivenAtStart_ = std::move(file); }

// Runs once, when the window first shows: the destination starts as the game's replay folder,
// and then the settings file has the last word.
void TForm1::FormActivate(TObject* /*Sender*/) {
    {
        const TRegIniFile gameKey(gameRegistryKey);
        cachedInstallPath_ = gameKey.ReadString("", "InstallPath", cachedInstallPath_);
    }
    Edit1->SetText(cachedInstallPath_ + "\\replay\\");
    ReadParams();
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) { WriteParams(); }

void TForm1::SpeedButton1Click(TObject* /*Sender*/) { Form2->ShowModal(); }

// Copies the selected replay into the destination folder. The system reads
// "...\replay\/name.w3g" as one separator, so a destination with or without a final "\"
// both land in the folder.
void TForm1::SpeedButton3Click(TObject* /*Sender*/) {
    if (!copyIntoDestination(FileListBox1->FileName(), Edit2->Text())) ShowMessage(copyRefused);
}

// A drag is taken when it holds a file the file list would show by its name.
void TForm1::FormDragFiles(TObject* /*Sender*/, const std::vector<std::string>& Files,
                           bool& Accept) {
    Accept = std::any_of(Files.begin(), Files.end(),
                         [this](const std::string& file) { return isReplayToDrop(file); });
}

// Each dropped replay is copied as "Копировать" copies the selected one; the others and
// folders are left. One refusal tells of every copy that failed, once all were tried.
void TForm1::FormDropFiles(TObject* /*Sender*/, const std::vector<std::string>& Files) {
    bool allCopied = true;
    for (const std::string& file : Files) {
        if (!isReplayToDrop(file)) continue;
        const std::optional<std::string> source = sys::toWindowsPath(file);
        if (!source || !copyIntoDestination(*source, lastPart(*source))) allCopied = false;
    }
    if (!allCopied) ShowMessage(copyRefused);
}

// The target is the destination text, one "/" and the name, joined as they stand. An empty
// destination names no folder: joined, it would be the root of the current drive, a place the
// player never chose.
bool TForm1::copyIntoDestination(const std::string& source, const std::string& name) {
    const std::string& destination = Edit1->Text();
    if (destination.find_first_not_of(" \t") == std::string::npos) return false;
    return !sys::copyFileNoOverwrite(source, destination + "/" + name);
}

// A file whose name the file list's mask takes, and no folder. A file on no drive counts: its
// copy fails, and the player hears of it.
bool TForm1::isReplayToDrop(const std::string& hostPath) const {
    if (!sys::matchesMask(lastPart(hostPath), FileListBox1->Mask())) return false;
    const std::optional<std::string> path = sys::toWindowsPath(hostPath);
    return !path || !sys::folderExists(*path);
}

// Each read takes the state the previous step left as its default, so a missing key keeps
// what is shown. The chooser's folder defaults to the main window's.
void TForm1::ReadParams() {
    const TIniFile settings(settingsFileName);
    Edit1->SetText(settings.ReadString("Form1", "Edit1Text", Edit1->Text()));
    FileListBox1->SetFileName(
        settings.ReadString("Form1", "FileListBox1Directory", FileListBox1->Directory()));
    DirectoryListBox1->SetDirectory(
        settings.ReadString("Form1", "DirectoryListBox1Directory", DirectoryListBox1->Directory()));
    Form2->DirectoryListBox1->SetDirectory(
        settings.ReadString("Form2", "DirectoryListBox1Directory", DirectoryListBox1->Directory()));
}

// The chooser's entry is written from the main window's folder list: the chooser always
// starts where the player last browsed.
void TForm1::WriteParams() {
    TIniFile settings(settingsFileName);
    settings.WriteString("Form1", "Edit1Text", Edit1->Text());
    settings.WriteString("Form1", "FileListBox1Directory", FileListBox1->Directory());
    settings.WriteString("Form1", "DirectoryListBox1Directory", DirectoryListBox1->Directory());
    settings.WriteString("Form2", "DirectoryListBox1Directory", DirectoryListBox1->Directory());
}
