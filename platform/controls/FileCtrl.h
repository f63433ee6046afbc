#pragma once

#include <string>
#include <vector>

#include "platform/controls/Controls.h"

class TDirectoryListBox;
class TFileListBox;

// Lists the system's drives; picking one sends the linked folder list to that drive's current
// folder, and it shows the drive of the folder the linked list moves to.
class TDriveComboBox : public TWinControl {
public:
    TDriveComboBox(TComponent* owner, TWinControl* parent);
    ~TDriveComboBox() override;

    char Drive() const;                     // lower case
    void SetDrive(char letter);
    TDirectoryListBox* DirList() const;
    void SetDirList(TDirectoryListBox* list);
    TBevelKind BevelKind() const;
    void SetBevelKind(TBevelKind kind);

    void Accept(ControlVisitor& visitor) override;
};

// The path of its folder from the drive root down, then the folder's subfolders.
class TDirectoryListBox : public TWinControl {
public:
    TDirectoryListBox(TComponent* owner, TWinControl* parent);
    ~TDirectoryListBox() override;

    const std::string& Directory() const;  // no final "\" except at a drive root
    void SetDirectory(const std::string& directory);
    TFileListBox* FileList() const;
    void SetFileList(TFileListBox* list);
    int ItemHeight() const;
    void SetItemHeight(int height);
    TBevelKind BevelKind() const;
    void SetBevelKind(TBevelKind kind);

    void Accept(ControlVisitor& visitor) override;
};

// The ordinary files of a folder that match the mask; at most one selected.
class TFileListBox : public TWinControl {
public:
    TFileListBox(TComponent* owner, TWinControl* parent);
    ~TFileListBox() override;

    const std::string& Directory() const;
    void SetDirectory(const std::string& directory);
    const std::string& Mask() const;
    void SetMask(const std::string& mask);
    // The selected file's full path, or empty text when nothing is selected. Writing a
    // folder moves the linked lists there; a last part with "*" or "?" becomes the mask; an
    // existing file is selected.
    std::string FileName() const;
    void SetFileName(const std::string& path);
    TEdit* FileEdit() const;
    void SetFileEdit(TEdit* edit);
    int ItemHeight() const;
    void SetItemHeight(int height);
    TBevelKind BevelKind() const;
    void SetBevelKind(TBevelKind kind);

    void Accept(ControlVisitor& visitor) override;
};
