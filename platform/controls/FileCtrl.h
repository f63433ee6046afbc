#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/FolderRead.h"
#include "platform/controls/ListControl.h"
#include "platform/system/Drives.h"
#include "platform/system/ReplayText.h"

namespace sys {
class FolderWatch;
}

class Toolkit;
class TEdit;
class TDirectoryListBox;
class TFileListBox;

// Keeps a list's folder followed while a toolkit is there, and calls `changed` from the event
// loop when names have come or gone there, or the folder has gone. Where the system can't watch
// the folder, it is looked at every lookInterval while the list's form is shown.
class FolderFollower {
public:
    static constexpr std::chrono::milliseconds lookInterval{2000};

    FolderFollower(const TControl& list, std::function<void()> changed);
    ~FolderFollower();
    FolderFollower(const FolderFollower&) = delete;
    FolderFollower& operator=(const FolderFollower&) = delete;

    void follow(const std::string& folder);

private:
    void stop();
    void lookLater();

    const TControl& list_;
    std::function<void()> changed_;
    std::unique_ptr<sys::FolderWatch> watch_;
    Toolkit* toolkit_ = nullptr;
    // What the waiting look holds on to; once it is gone, the look does nothing.
    std::shared_ptr<bool> looking_;
};

// Lists the system's drives; picking one sends the linked folder list to that drive's current
// folder, and it shows the drive of the folder the linked list moves to. The toolkit's own
// drop-down list takes the keys and reports a pick.
class TDriveComboBox : public TWinControl {
public:
    struct Item {
        char letter;  // lower case
        sys::DriveKind kind;
        std::string text;
    };

    TDriveComboBox(TComponent* owner, TWinControl* parent);
    ~TDriveComboBox() override;

    bool TabStop() const override { return true; }
    char Drive() const;  // lower case
    // A drive that is not listed changes nothing.
    void SetDrive(char letter);
    TDirectoryListBox* DirList() const;
    void SetDirList(TDirectoryListBox* list);

    // The drives present when the control was made, in letter order.
    const std::vector<Item>& Items() const { return items_; }
    // The entry of Drive(), or -1 when it is not listed.
    int ItemIndex() const;
    // The user picked entry `row`. The view shows ItemIndex() after it, which is the drive
    // the folder list could move to, whether or not it was the one picked.
    void Pick(int row);

    void Accept(ControlVisitor& visitor) override;

private:
    friend class TDirectoryListBox;
    void showDrive(char letter);

    std::vector<Item> items_;
    char drive_ = 0;
    TDirectoryListBox* dirList_ = nullptr;
};

// The path of its folder from the drive root down, then the folder's subfolders. How its
// subfolders are read: FolderRead.h.
class TDirectoryListBox : public TListControl {
public:
    struct Item {
        std::string name;  // "C:\" for the drive root
        int level;         // 0 for the drive root
        bool open;         // a level of the current folder's path, not a subfolder
    };
    // How far each level is indented, in pixels.
    static constexpr int levelIndent = 8;

    TDirectoryListBox(TComponent* owner, TWinControl* parent);
    ~TDirectoryListBox() override;

    const std::string& Directory() const;  // no final "\" except at a drive root
    void SetDirectory(const std::string& directory);
    TFileListBox* FileList() const;
    void SetFileList(TFileListBox* list);

    // The path's levels, then the subfolders.
    const std::vector<Item>& Items() const;
    // The full path of an entry.
    std::string ItemPath(int index) const;
    // The selected entry; the current folder's after every move. A single click selects.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // What a double click or the Enter key does: makes the entry the current folder.
    void OpenItem(int index);
    // Reads the subfolders again, keeping the selected entry by its name. A folder that has
    // gone is left for the nearest of its parents that is there.
    void Update();

    int RowCount() const override;
    ListRow Row(int row) const override;
    void Accept(ControlVisitor& visitor) override;

protected:
    void rowOpened(int row) override { OpenItem(row); }

private:
    friend class TDriveComboBox;
    friend class TFileListBox;
    void moveTo(const std::string& folder, bool driveFollows);
    void readItems();
    void takeSubfolders() const;
    void subfoldersArrived() const;

    std::string directory_;
    mutable std::vector<Item> items_;  // the levels, and the subfolders once taken
    TDriveComboBox* driveCombo_ = nullptr;
    TFileListBox* fileList_ = nullptr;
    // The read the subfolders come from, which the linked file list may share.
    // Taking a read's part changes the rows, which the accessors that wait for it do.
    std::shared_ptr<FolderRead> read_;
    mutable bool taken_ = false;
    mutable bool waited_ = false;
    // A subfolder selected before Update(), to select again among the new ones.
    mutable std::optional<std::string> reselect_;
    LeftReads left_;
    FolderFollower follower_{*this, [this] { Update(); }};
};

// The ordinary files of a folder that match the mask; at most one selected. How its names are
// read: FolderRead.h.
class TFileListBox : public TListControl {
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

    // File names without folder, sorted.
    const std::vector<std::string>& Items() const;
    // The selected entry, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Reads the folder again, keeping the selected file by its name. A folder that has gone is
    // left, with the linked folder list, for the nearest of its parents that is there.
    void Update();

    // Enter on the selected file: what the window does with a chosen file.
    TNotifyEvent OnEnterFile;

    int RowCount() const override;
    ListRow Row(int row) const override;
    // A replay's details (ReplayText.h), read when first asked for; nothing for other files.
    std::string RowDescription(int row) const override;
    void Accept(ControlVisitor& visitor) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void rowSelected() override { updateEdit(); }
    bool rowEntered(int /*row*/) override {
        if (!OnEnterFile) return false;
        OnEnterFile(this);
        return true;
    }

private:
    friend class TDirectoryListBox;
    void moveListsTo(const std::string& folder);
    void shareRead();
    void selectExistingFile(const std::string& path);
    void readItems();
    void takeFiles() const;
    void filesArrived() const;
    void updateEdit() const;

    std::string directory_;
    std::string mask_ = "*.*";
    mutable std::vector<std::string> names_;
    TDirectoryListBox* dirList_ = nullptr;
    TEdit* fileEdit_ = nullptr;
    // The read the names come from, which the linked folder list may share.
    // Taking a read's part changes the rows, which the accessors that wait for it do.
    std::shared_ptr<FolderRead> read_;
    mutable bool taken_ = false;
    mutable bool waited_ = false;
    // The file selected before Update(), to select again among the new names.
    mutable std::optional<std::string> reselect_;
    mutable sys::ReplayDetailsCache replayDetails_;
    LeftReads left_;
    FolderFollower follower_{*this, [this] { Update(); }};
};

// What F5 does, as in the system's file windows: every folder and file list inside `parent`
// reads its folder again.
void rereadFileControls(const TWinControl& parent);

