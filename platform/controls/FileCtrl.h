#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/FolderNames.h"
#include "platform/system/Drives.h"

namespace sys {
class FolderWatch;
}

class Toolkit;
class TEdit;
class TDirectoryListBox;
class TFileListBox;

// Keeps a list's folder watched while a toolkit is there to wait for it, and calls `changed`
// from the event loop when names have come or gone there.
class FolderFollower {
public:
    explicit FolderFollower(std::function<void()> changed);
    ~FolderFollower();
    FolderFollower(const FolderFollower&) = delete;
    FolderFollower& operator=(const FolderFollower&) = delete;

    void follow(const std::string& folder);

private:
    void stop();

    std::function<void()> changed_;
    std::unique_ptr<sys::FolderWatch> watch_;
    Toolkit* toolkit_ = nullptr;
};

// Lists the system's drives; picking one sends the linked folder list to that drive's current
// folder, and it shows the drive of the folder the linked list moves to.
class TDriveComboBox : public TWinControl {
public:
    struct Item {
        char letter;  // lower case
        sys::DriveKind kind;
        std::string text;
    };

    TDriveComboBox(TComponent* owner, TWinControl* parent);
    ~TDriveComboBox() override;

    char Drive() const;  // lower case
    // Also what the toolkit calls when the user picks a drive; a drive that is not listed
    // changes nothing.
    void SetDrive(char letter);
    TDirectoryListBox* DirList() const;
    void SetDirList(TDirectoryListBox* list);

    // The drives present when the control was made, in letter order.
    const std::vector<Item>& Items() const { return items_; }
    // The entry of Drive(), or -1 when it is not listed.
    int ItemIndex() const;

    void Accept(ControlVisitor& visitor) override;

private:
    friend class TDirectoryListBox;
    void showDrive(char letter);

    std::vector<Item> items_;
    char drive_ = 0;
    TDirectoryListBox* dirList_ = nullptr;
};

// The path of its folder from the drive root down, then the folder's subfolders.
class TDirectoryListBox : public TWinControl {
public:
    struct Item {
        std::string name;  // "C:\" for the drive root
        int level;         // 0 for the drive root
        bool open;         // a level of the current folder's path, not a subfolder
    };

    TDirectoryListBox(TComponent* owner, TWinControl* parent);
    ~TDirectoryListBox() override;

    const std::string& Directory() const;  // no final "\" except at a drive root
    void SetDirectory(const std::string& directory);
    TFileListBox* FileList() const;
    void SetFileList(TFileListBox* list);
    int ItemHeight() const;
    void SetItemHeight(int height);

    // The path's levels, then the subfolders, read now if they are not yet.
    const std::vector<Item>& Items() const;
    // For a view: the entries without waiting for the subfolders, which come later, as a
    // change of the contents, when they are read in the background.
    const std::vector<Item>& ShownItems() const;
    // The full path of an entry.
    std::string ItemPath(int index) const;
    // The selected entry; the current folder's after every move. A single click selects.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // What a double click or the Enter key does: makes the entry the current folder.
    void OpenItem(int index);
    // Reads the subfolders again, keeping the selected entry by its name.
    void Update();
    // For a window about to be built: starts reading the subfolders in the background.
    void ReadAhead() const { subfolders_.readAhead(); }
    // For a view about to show: the subfolders are there when they can be read in the
    // background within `patience`.
    void ReadWithin(std::chrono::milliseconds patience) const { subfolders_.readWithin(patience); }

    void Accept(ControlVisitor& visitor) override;

private:
    friend class TDriveComboBox;
    friend class TFileListBox;
    void moveTo(const std::string& folder, bool driveFollows);
    void readItems();
    void subfoldersArrived() const;

    std::string directory_;
    mutable std::vector<Item> items_;  // the levels, and the subfolders once read
    int itemIndex_ = -1;
    TDriveComboBox* driveCombo_ = nullptr;
    TFileListBox* fileList_ = nullptr;
    int itemHeight_ = 16;
    // The read the subfolders come from, which the linked file list may share.
    std::shared_ptr<FolderRead> read_;
    FolderFollower follower_{[this] { Update(); }};
    FolderNames subfolders_{[this] { subfoldersArrived(); }};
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

    // File names without folder, sorted; read now if they are not yet.
    const std::vector<std::string>& Items() const { return files_.names(); }
    // For a view: the names read so far, none while a read runs in the background; they come
    // as a change of the contents.
    const std::vector<std::string>& ShownItems() const { return files_.namesSoFar(); }
    // The selected entry, or -1. Also what the toolkit calls when the user selects a file.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // Reads the folder again, keeping the selected file by its name.
    void Update();
    // For a window about to be built: starts reading the names in the background.
    void ReadAhead() const { files_.readAhead(); }
    // For a view about to show: the names are there when they can be read in the background
    // within `patience`.
    void ReadWithin(std::chrono::milliseconds patience) const { files_.readWithin(patience); }

    void Accept(ControlVisitor& visitor) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TDirectoryListBox;
    void moveListsTo(const std::string& folder);
    void shareRead();
    void selectExistingFile(const std::string& path);
    void readItems();
    void updateEdit();

    std::string directory_;
    std::string mask_ = "*.*";
    int itemIndex_ = -1;
    TDirectoryListBox* dirList_ = nullptr;
    TEdit* fileEdit_ = nullptr;
    int itemHeight_ = 16;
    // The read the names come from, which the linked folder list may share.
    std::shared_ptr<FolderRead> read_;
    FolderFollower follower_{[this] { Update(); }};
    FolderNames files_{[this] { Changed(ControlChange::Contents); }};
};

// What F5 does, as in the system's file windows: every folder and file list inside `parent`
// reads its folder again.
void rereadFileControls(const TWinControl& parent);

// Every folder and file list inside `parent` starts reading its folder in the background, so
// that a window being built finds its lists' names read or on their way.
void readFileControlsAhead(const TWinControl& parent);
