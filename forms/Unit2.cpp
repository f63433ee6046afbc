#include "forms/Unit2.h"

#include "forms/Design.h"
#include "forms/Unit1.h"

using design::place;

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    Name = "Form2";
    SetCaption("Выбор директории");
    SetBounds(303, 118, 0, 0);
    SetClientSize(201, 195);
    SetAutoSize(true);
    SetBorderStyle(TFormBorderStyle::bsToolWindow);
    SetPosition(TPosition::poDesktopCenter);
    SetColor(TColor::clBtnFace);

    Panel1 = design::placePanel(this, this, "Panel1", {0, 0, 201, 195});
    Label1 = design::placeLabel(this, Panel1, "Label1", {7, 4, 138, 13}, "Выберите директорию:");
    DirectoryListBox1 =
        place<TDirectoryListBox>(this, Panel1, "DirectoryListBox1", {4, 20, 189, 117});
    DirectoryListBox1->SetItemHeight(16);
    DirectoryListBox1->SetBevelKind(TBevelKind::bkSoft);
    DirectoryListBox1->SetTabOrder(0);
    DriveComboBox1 = place<TDriveComboBox>(this, Panel1, "DriveComboBox1", {4, 140, 189, 19});
    DriveComboBox1->SetBevelKind(TBevelKind::bkSoft);
    DriveComboBox1->SetTabOrder(1);
    SpeedButton1 = design::placeButton(this, Panel1, "SpeedButton1", {4, 165, 189, 20}, "Выбрать");
    SpeedButton1->SetAccessKey("В");
    SpeedButton1->SetHint("Выбрать (Alt+В)");

    DirectoryListBox1->SetAccessibleName(Label1->Caption());
    DriveComboBox1->SetAccessibleName("Диск");

    DriveComboBox1->SetDirList(DirectoryListBox1);

    SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
}

// Takes the chooser's folder as the destination and closes the chooser.
void TForm2::SpeedButton1Click(TObject* /*Sender*/) {
    // Form1 is read at the click, so the main window must exist by then.
    Form1->Edit1->SetText(DirectoryListBox1->Directory());
    Close();
}
