#include "platform/controls/FileCtrl.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/controls/StdCtrls.h"
#include "platform/controls/Toolkit.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/DriveLetters.h"
#include "platform/system/FolderListing.h"
#include "platform/system/FolderWatch.h"
#include "platform/system/Paths.h"

namespace {

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('\\') ? folder + name : folder + '\\' + name;
}

// Where a path's last part begins: after its last separator.
std::size_t lastPartStart(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

bool hasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The read a list's names come from after a change: the linked list's, when it is of the same
// folder and not yet started, so that the two lists read a folder they both show once; or a
// read of its own. `join` says what the list wants of the read, and fails once it has started.
std::shared_ptr<FolderRead> readToJoin(const std::string& folder,
                                       const std::shared_ptr<FolderRead>& linkedRead,
                                       const std::function<bool(FolderRead&)>& join) {
    if (linkedRead && linkedRead->folder() == folder && join(*linkedRead)) return linkedRead;
    auto own = std::make_shared<FolderRead>(folder);
    join(*own);
    return own;
}

}  // namespace

// ---- FolderFollower ----

FolderFollower::FolderFollower(std::function<void()> changed) : changed_(std::move(changed)) {}

FolderFollower::~FolderFollower() { stop(); }

void FolderFollower::follow(const std::string& folder) {
    stop();
    toolkit_ = installedToolkit();
    if (toolkit_ == nullptr) return;
    watch_ = std::make_unique<sys::FolderWatch>(folder);
    if (watch_->handle() == sys::FolderWatch::noHandle) return;
    toolkit_->watchHandle(watch_->handle(), [this] {
        if (watch_->takeChanges()) changed_();
    });
}

// A toolkit that has gone (or given way to another) watches nothing any more.
void FolderFollower::stop() {
    if (watch_ && watch_->handle() != sys::FolderWatch::noHandle && toolkit_ != nullptr &&
        toolkit_ == installedToolkit())
        toolkit_->watchHandle(watch_->handle(), {});
    watch_.reset();
}

// ---- TDriveComboBox ----

TDriveComboBox::TDriveComboBox(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent), drive_(sys::driveLetterOf(sys::currentFolder())) {
    SetColor(TColor::clWindow);
    for (const sys::Drive& drive : sys::drives())
        items_.push_back({drive.letter, drive.kind, sys::driveDisplayText(drive)});
}

TDriveComboBox::~TDriveComboBox() { SetDirList(nullptr); }

char TDriveComboBox::Drive() const { return drive_; }

void TDriveComboBox::SetDrive(char letter) {
    letter = sys::toLowerAscii(letter);
    const bool listed = std::any_of(items_.begin(), items_.end(),
                                    [letter](const Item& item) { return item.letter == letter; });
    if (letter == drive_ || !listed) return;
    showDrive(letter);
    if (!dirList_) return;
    dirList_->SetDirectory(sys::currentFolderOfDrive(letter));
    // A drive whose folders can't be reached leaves the list where it was; show its drive.
    showDrive(sys::driveLetterOf(dirList_->Directory()));
}

TDirectoryListBox* TDriveComboBox::DirList() const { return dirList_; }

void TDriveComboBox::SetDirList(TDirectoryListBox* list) {
    if (list == dirList_) return;
    if (dirList_) dirList_->driveCombo_ = nullptr;
    if (list && list->driveCombo_) list->driveCombo_->dirList_ = nullptr;
    dirList_ = list;
    if (dirList_) dirList_->driveCombo_ = this;
}

int TDriveComboBox::ItemIndex() const {
    const auto item = std::find_if(items_.begin(), items_.end(),
                                   [this](const Item& entry) { return entry.letter == drive_; });
    return item == items_.end() ? -1 : static_cast<int>(item - items_.begin());
}

void TDriveComboBox::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

void TDriveComboBox::showDrive(char letter) {
    if (letter == drive_) return;
    drive_ = letter;
    Changed(ControlChange::Selection);
}

// ---- TDirectoryListBox ----

TDirectoryListBox::TDirectoryListBox(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent), directory_(sys::currentFolder()) {
    SetColor(TColor::clWindow);
    readItems();
    follower_.follow(directory_);
}

TDirectoryListBox::~TDirectoryListBox() {
    if (driveCombo_) driveCombo_->dirList_ = nullptr;
    SetFileList(nullptr);
}

const std::string& TDirectoryListBox::Directory() const { return directory_; }

void TDirectoryListBox::SetDirectory(const std::string& directory) {
    if (directory.empty()) return;
    const std::string folder = sys::fullPath(directory);
    if (folder == directory_) return;
    if (sys::folderExists(folder)) {
        moveTo(folder, true);
        return;
    }
    // A folder that is gone. On this drive the list stays where it is.
    const std::string& named = folder.empty() ? directory : folder;
    const char drive = sys::driveLetterOf(named);
    if (drive == 0 || drive == sys::driveLetterOf(directory_)) return;
    if (sys::findDrive(drive)) {
        const std::string current = sys::currentFolderOfDrive(drive);
        moveTo(sys::folderExists(current) ? current : sys::driveRoot(drive), true);
    } else {
        // A drive that is not present (a removable drive taken out): the same path on the
        // current drive when there is one, while the drive selector keeps its drive.
        const std::string& current = sys::currentFolder();
        const std::string samePath = sys::fullPath(current.substr(0, 2) + named.substr(2));
        moveTo(sys::folderExists(samePath) ? samePath : current, false);
    }
}

TFileListBox* TDirectoryListBox::FileList() const { return fileList_; }

void TDirectoryListBox::SetFileList(TFileListBox* list) {
    if (list == fileList_) return;
    if (fileList_) fileList_->dirList_ = nullptr;
    if (list && list->dirList_) list->dirList_->fileList_ = nullptr;
    fileList_ = list;
    if (fileList_) {
        fileList_->dirList_ = this;
        fileList_->shareRead();
    }
}

int TDirectoryListBox::ItemHeight() const { return itemHeight_; }

void TDirectoryListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    Changed();
}

const std::vector<TDirectoryListBox::Item>& TDirectoryListBox::Items() const {
    subfolders_.names();
    return items_;
}

const std::vector<TDirectoryListBox::Item>& TDirectoryListBox::ShownItems() const {
    subfolders_.namesSoFar();
    return items_;
}

std::string TDirectoryListBox::ItemPath(int index) const {
    const Item& item = Items().at(index);
    if (!item.open) return joinPath(directory_, item.name);
    std::string path = items_.front().name;
    for (int level = 1; level <= item.level; ++level) path = joinPath(path, items_[level].name);
    return path;
}

void TDirectoryListBox::SetItemIndex(int index) {
    if (index == itemIndex_ || index < -1 || index >= static_cast<int>(Items().size())) return;
    itemIndex_ = index;
    Changed(ControlChange::Selection);
}

void TDirectoryListBox::OpenItem(int index) {
    if (index < 0 || index >= static_cast<int>(Items().size())) return;
    SetDirectory(ItemPath(index));
}

// Read at once, so that the selection is found again among the new entries. A subfolder can
// be selected only once the subfolders are read, so the entry selected is at hand without
// waiting for a read that is about to be dropped.
void TDirectoryListBox::Update() {
    const int selected = itemIndex_;
    const Item before = selected >= 0 ? items_[selected] : Item{};
    readItems();
    const std::vector<Item>& items = Items();
    // A level of the path stays where it was; a subfolder is found again by its name, and
    // when it is gone the current folder is selected.
    if (selected >= 0 && before.open) {
        itemIndex_ = selected;
    } else if (selected >= 0) {
        const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) {
            return !item.open && item.name == before.name;
        });
        if (found != items.end()) itemIndex_ = static_cast<int>(found - items.begin());
    }
    Changed(ControlChange::Selection);
}

void TDirectoryListBox::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

void TDirectoryListBox::moveTo(const std::string& folder, bool driveFollows) {
    if (folder == directory_ || !sys::setCurrentFolder(folder)) return;
    directory_ = folder;
    readItems();
    follower_.follow(directory_);
    Changed(ControlChange::Contents);
    if (fileList_) fileList_->SetDirectory(directory_);
    if (driveCombo_ && driveFollows) driveCombo_->showDrive(sys::driveLetterOf(directory_));
}

// The levels are known from the path; the subfolders are read when wanted.
void TDirectoryListBox::readItems() {
    items_.clear();
    itemIndex_ = -1;
    if (read_) read_->wantSubfolders(false);
    read_ = nullptr;
    if (directory_.size() < 3) {
        subfolders_.reset([] { return std::vector<std::string>(); });
        return;
    }
    items_.push_back({directory_.substr(0, 3), 0, true});
    std::size_t start = 3;
    while (start < directory_.size()) {
        const std::size_t end = std::min(directory_.find('\\', start), directory_.size());
        items_.push_back(
            {directory_.substr(start, end - start), static_cast<int>(items_.size()), true});
        start = end + 1;
    }
    itemIndex_ = static_cast<int>(items_.size()) - 1;
    read_ = readToJoin(directory_, fileList_ ? fileList_->read_ : nullptr,
                       [](FolderRead& read) { return read.wantSubfolders(true); });
    subfolders_.reset([read = read_] { return read->takeSubfolders(); });
}

// Each subfolder sits one level below the last of the path.
void TDirectoryListBox::subfoldersArrived() const {
    const int subfolderLevel = static_cast<int>(items_.size());
    for (const std::string& name : subfolders_.names())
        items_.push_back({name, subfolderLevel, false});
    Changed(ControlChange::Contents);
}

// ---- TFileListBox ----

TFileListBox::TFileListBox(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent), directory_(sys::currentFolder()) {
    SetColor(TColor::clWindow);
    readItems();
    follower_.follow(directory_);
}

TFileListBox::~TFileListBox() {
    if (dirList_) dirList_->SetFileList(nullptr);
}

const std::string& TFileListBox::Directory() const { return directory_; }

void TFileListBox::SetDirectory(const std::string& directory) {
    if (directory.empty()) return;
    const std::string folder = sys::fullPath(directory);
    if (folder.empty() || folder == directory_ || !sys::setCurrentFolder(folder)) return;
    directory_ = folder;
    itemIndex_ = -1;
    readItems();
    follower_.follow(directory_);
    Changed(ControlChange::Contents);
    updateEdit();
}

const std::string& TFileListBox::Mask() const { return mask_; }

void TFileListBox::SetMask(const std::string& mask) {
    if (mask == mask_) return;
    mask_ = mask;
    itemIndex_ = -1;
    readItems();
    Changed(ControlChange::Contents);
    updateEdit();
}

std::string TFileListBox::FileName() const {
    return itemIndex_ < 0 ? std::string() : joinPath(directory_, Items()[itemIndex_]);
}

void TFileListBox::SetFileName(const std::string& path) {
    if (path == FileName()) return;
    const std::size_t nameStart = lastPartStart(path);
    const std::string lastPart = path.substr(nameStart);
    if (hasWildcard(lastPart)) {
        moveListsTo(path.substr(0, nameStart));
        SetMask(lastPart);
    } else if (!lastPart.empty() && sys::fileExists(path)) {
        selectExistingFile(sys::fullPath(path));
    } else {
        moveListsTo(path);
    }
}

TEdit* TFileListBox::FileEdit() const { return fileEdit_; }

void TFileListBox::SetFileEdit(TEdit* edit) {
    fileEdit_ = edit;
    if (fileEdit_) fileEdit_->FreeNotification(this);
    updateEdit();
}

int TFileListBox::ItemHeight() const { return itemHeight_; }

void TFileListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    Changed();
}

void TFileListBox::SetItemIndex(int index) {
    if (index == itemIndex_ || index < -1 || index >= static_cast<int>(Items().size())) return;
    itemIndex_ = index;
    Changed(ControlChange::Selection);
    updateEdit();
}

// Read at once, so that the selected file is found again among the new names.
void TFileListBox::Update() {
    const std::string selected = itemIndex_ < 0 ? std::string() : Items()[itemIndex_];
    itemIndex_ = -1;
    readItems();
    const std::vector<std::string>& items = Items();
    const auto found = std::find(items.begin(), items.end(), selected);
    if (!selected.empty() && found != items.end())
        itemIndex_ = static_cast<int>(found - items.begin());
    Changed(ControlChange::Selection);
    updateEdit();
}

void TFileListBox::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

void TFileListBox::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == fileEdit_) fileEdit_ = nullptr;
}

// The linked folder list leads, and this list follows it through the link.
void TFileListBox::moveListsTo(const std::string& folder) {
    if (dirList_)
        dirList_->SetDirectory(folder);
    else
        SetDirectory(folder);
}

// Lists linked before either has read their folder share its read.
void TFileListBox::shareRead() {
    if (read_ && !read_->started()) readItems();
}

void TFileListBox::selectExistingFile(const std::string& path) {
    const std::size_t nameStart = lastPartStart(path);
    const std::string name = path.substr(nameStart);
    moveListsTo(path.substr(0, nameStart));
    if (!sys::matchesMask(name, mask_)) SetMask(name);
    const std::vector<std::string>& items = Items();
    const auto item = std::find(items.begin(), items.end(), name);
    if (item != items.end()) SetItemIndex(static_cast<int>(item - items.begin()));
}

void TFileListBox::readItems() {
    if (read_) read_->wantFiles(std::nullopt);
    read_ = readToJoin(directory_, dirList_ ? dirList_->read_ : nullptr,
                       [this](FolderRead& read) { return read.wantFiles(mask_); });
    files_.reset([read = read_] { return read->takeFiles(); });
}

void TFileListBox::updateEdit() {
    if (fileEdit_) fileEdit_->SetText(itemIndex_ < 0 ? mask_ : Items()[itemIndex_]);
}

namespace {

void forEachFileControl(const TWinControl& parent,
                        const std::function<void(TDirectoryListBox&)>& folderList,
                        const std::function<void(TFileListBox&)>& fileList) {
    for (TControl* child : parent.Controls()) {
        if (auto* folders = dynamic_cast<TDirectoryListBox*>(child)) folderList(*folders);
        if (auto* files = dynamic_cast<TFileListBox*>(child)) fileList(*files);
        if (const auto* windowed = dynamic_cast<const TWinControl*>(child))
            forEachFileControl(*windowed, folderList, fileList);
    }
}

}  // namespace

void rereadFileControls(const TWinControl& parent) {
    forEachFileControl(
        parent, [](TDirectoryListBox& folders) { folders.Update(); },
        [](TFileListBox& files) { files.Update(); });
}

void readFileControlsAhead(const TWinControl& parent) {
    forEachFileControl(
        parent, [](TDirectoryListBox& folders) { folders.ReadAhead(); },
        [](TFileListBox& files) { files.ReadAhead(); });
}
