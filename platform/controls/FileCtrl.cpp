#include "platform/controls/FileCtrl.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/controls/FolderRead.h"
#include "platform/controls/Forms.h"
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

// The folder itself when it is there, else the nearest of its parents that is, else the root
// of its drive.
std::string nearestExistingFolder(std::string folder) {
    while (folder.size() > 3 && !sys::folderExists(folder))
        folder.erase(std::max<std::size_t>(folder.find_last_of('\\'), 3));
    return folder;
}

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

FolderFollower::FolderFollower(const TControl& list, std::function<void()> changed)
    : list_(list), changed_(std::move(changed)) {}

FolderFollower::~FolderFollower() { stop(); }

void FolderFollower::follow(const std::string& folder) {
    stop();
    toolkit_ = installedToolkit();
    if (toolkit_ == nullptr) return;
    watch_ = std::make_unique<sys::FolderWatch>(folder);
    if (watch_->handle() == sys::FolderWatch::noHandle) {
        lookLater();
        return;
    }
    toolkit_->watchHandle(watch_->handle(), [this] {
        if (watch_->takeChanges()) changed_();
    });
}

// A toolkit that has gone (or given way to another) watches nothing any more.
void FolderFollower::stop() {
    looking_.reset();
    if (watch_ && watch_->handle() != sys::FolderWatch::noHandle && toolkit_ != nullptr &&
        toolkit_ == installedToolkit())
        toolkit_->watchHandle(watch_->handle(), {});
    watch_.reset();
}

// `changed` may follow a folder anew, which ends this round of looks.
void FolderFollower::lookLater() {
    looking_ = std::make_shared<bool>(true);
    toolkit_->runLater(lookInterval, [this, looking = std::weak_ptr<bool>(looking_)] {
        if (looking.expired()) return;
        const TForm* form = formHolding(list_);
        if (form != nullptr && form->Visible() && watch_->takeChanges()) changed_();
        if (!looking.expired()) lookLater();
    });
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

// SetDrive tells the view of each drive it shows on the way, the last being the folder list's.
void TDriveComboBox::Pick(int row) {
    if (row >= 0 && row < static_cast<int>(items_.size())) SetDrive(items_[row].letter);
}

void TDriveComboBox::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

void TDriveComboBox::showDrive(char letter) {
    if (letter == drive_) return;
    drive_ = letter;
    Changed(ControlChange::Selection);
}

// ---- TDirectoryListBox ----

TDirectoryListBox::TDirectoryListBox(TComponent* owner, TWinControl* parent)
    : TListControl(owner, parent), directory_(sys::currentFolder()) {
    readItems();
    follower_.follow(directory_);
}

TDirectoryListBox::~TDirectoryListBox() {
    if (driveCombo_) driveCombo_->dirList_ = nullptr;
    SetFileList(nullptr);
    if (read_) read_->forgetSubfolders();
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

const std::vector<TDirectoryListBox::Item>& TDirectoryListBox::Items() const {
    if (!taken_) subfoldersArrived();
    return items_;
}

std::string TDirectoryListBox::ItemPath(int index) const {
    const Item& item = Items().at(index);
    if (!item.open) return joinPath(directory_, item.name);
    std::string path = items_.front().name;
    for (int level = 1; level <= item.level; ++level) path = joinPath(path, items_[level].name);
    return path;
}

int TDirectoryListBox::ItemIndex() const {
    if (reselect_) Items();
    return SelectedRow();
}

void TDirectoryListBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(Items().size())) return;
    selectRow(index);
}

void TDirectoryListBox::OpenItem(int index) {
    if (index < 0 || index >= static_cast<int>(Items().size())) return;
    SetDirectory(ItemPath(index));
}

// A level of the path stays selected; a subfolder is found again by its name once the new
// subfolders are taken.
void TDirectoryListBox::Update() {
    if (!sys::folderExists(directory_)) {
        moveTo(nearestExistingFolder(directory_), true);
        return;
    }
    const int selected = SelectedRow();
    reselect_.reset();
    if (selected >= 0 && !items_[selected].open) reselect_ = items_[selected].name;
    readItems();
    if (selected >= 0 && items_[selected].open) rowsReplaced(selected);
    follower_.follow(directory_);
    Changed(ControlChange::Contents);
}

int TDirectoryListBox::RowCount() const {
    if (!taken_ && !waited_) {
        waited_ = true;
        if (read_->startWithin(readPatience())) takeSubfolders();
    }
    return static_cast<int>(items_.size());
}

ListRow TDirectoryListBox::Row(int row) const {
    const Item& item = items_.at(row);
    return {item.name, item.open ? RowPicture::OpenFolder : RowPicture::ClosedFolder,
            item.level * levelIndent};
}

void TDirectoryListBox::Accept(ControlVisitor& visitor) { visitor.visit(*this); }

// The file list joins the new read before either list's view asks for its rows.
void TDirectoryListBox::moveTo(const std::string& folder, bool driveFollows) {
    if (folder == directory_ || !sys::setCurrentFolder(folder)) return;
    directory_ = folder;
    reselect_.reset();
    readItems();
    follower_.follow(directory_);
    if (fileList_) fileList_->SetDirectory(directory_);
    Changed(ControlChange::Contents);
    if (driveCombo_ && driveFollows) driveCombo_->showDrive(sys::driveLetterOf(directory_));
}

// The levels are known from the path, and the current folder's is selected; the subfolders
// come from a read.
void TDirectoryListBox::readItems() {
    if (read_) read_->forgetSubfolders();
    left_.keep(std::move(read_));
    items_.clear();
    rowsReplaced();
    taken_ = directory_.size() < 3;
    waited_ = false;
    if (taken_) return;
    items_.push_back({directory_.substr(0, 3), 0, true});
    std::size_t start = 3;
    while (start < directory_.size()) {
        const std::size_t end = std::min(directory_.find('\\', start), directory_.size());
        items_.push_back(
            {directory_.substr(start, end - start), static_cast<int>(items_.size()), true});
        start = end + 1;
    }
    rowsReplaced(static_cast<int>(items_.size()) - 1);
    read_ = readToJoin(
        directory_, fileList_ ? fileList_->read_ : nullptr,
        [this](FolderRead& read) { return read.wantSubfolders([this] { subfoldersArrived(); }); });
}

// Each subfolder sits one level below the last of the path.
void TDirectoryListBox::takeSubfolders() const {
    taken_ = true;
    const int subfolderLevel = static_cast<int>(items_.size());
    for (std::string& name : read_->takeSubfolders())
        items_.push_back({std::move(name), subfolderLevel, false});
    if (reselect_) {
        const auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& item) {
            return !item.open && item.name == *reselect_;
        });
        rowsReplaced(found != items_.end() ? static_cast<int>(found - items_.begin())
                                           : subfolderLevel - 1);
        reselect_.reset();
    }
}

void TDirectoryListBox::subfoldersArrived() const {
    if (taken_) return;
    takeSubfolders();
    Changed(ControlChange::Contents);
}

// ---- TFileListBox ----

TFileListBox::TFileListBox(TComponent* owner, TWinControl* parent)
    : TListControl(owner, parent), directory_(sys::currentFolder()) {
    readItems();
    follower_.follow(directory_);
}

TFileListBox::~TFileListBox() {
    if (dirList_) dirList_->SetFileList(nullptr);
    if (read_) read_->forgetFiles();
}

const std::string& TFileListBox::Directory() const { return directory_; }

void TFileListBox::SetDirectory(const std::string& directory) {
    if (directory.empty()) return;
    const std::string folder = sys::fullPath(directory);
    if (folder.empty() || folder == directory_ || !sys::setCurrentFolder(folder)) return;
    directory_ = folder;
    reselect_.reset();
    readItems();
    follower_.follow(directory_);
    Changed(ControlChange::Contents);
    updateEdit();
}

const std::string& TFileListBox::Mask() const { return mask_; }

void TFileListBox::SetMask(const std::string& mask) {
    if (mask == mask_) return;
    mask_ = mask;
    reselect_.reset();
    readItems();
    Changed(ControlChange::Contents);
    updateEdit();
}

std::string TFileListBox::FileName() const {
    const int selected = ItemIndex();
    return selected < 0 ? std::string() : joinPath(directory_, names_[selected]);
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

const std::vector<std::string>& TFileListBox::Items() const {
    if (!taken_) filesArrived();
    return names_;
}

// Nothing is selected after a change until the names are taken, except the file Update()
// finds again.
int TFileListBox::ItemIndex() const {
    if (reselect_) Items();
    return SelectedRow();
}

void TFileListBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(Items().size())) return;
    if (selectRow(index)) updateEdit();
}

// The names shown stay until the new ones are taken, and the selected file is found again
// among them by its name.
void TFileListBox::Update() {
    if (!sys::folderExists(directory_)) {
        moveListsTo(nearestExistingFolder(directory_));
        return;
    }
    const int selected = SelectedRow();
    reselect_ = selected >= 0 ? std::optional(names_[selected]) : std::nullopt;
    readItems();
    follower_.follow(directory_);
    Changed(ControlChange::Contents);
}

int TFileListBox::RowCount() const {
    if (!taken_ && !waited_) {
        waited_ = true;
        if (read_->startWithin(readPatience())) takeFiles();
    }
    return static_cast<int>(names_.size());
}

ListRow TFileListBox::Row(int row) const { return {names_.at(row), RowPicture::File, 0}; }

std::string TFileListBox::RowDescription(int row) const {
    const std::string& name = names_.at(row);
    if (!sys::matchesMask(name, "*.w3g")) return {};
    const std::optional<std::string> file = sys::toHostPath(joinPath(directory_, name));
    return file ? replayDetails_.detailsText(*file) : std::string(sys::unreadableReplayText);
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
    if (!read_->running() && !read_->ended()) readItems();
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

// A change of folder or mask empties the list at once; Update() keeps the names shown.
void TFileListBox::readItems() {
    if (read_) read_->forgetFiles();
    left_.keep(std::move(read_));
    if (!reselect_) {
        names_.clear();
        rowsReplaced();
    }
    taken_ = false;
    waited_ = false;
    read_ = readToJoin(directory_, dirList_ ? dirList_->read_ : nullptr, [this](FolderRead& read) {
        return read.wantFiles(mask_, [this] { filesArrived(); });
    });
}

void TFileListBox::takeFiles() const {
    taken_ = true;
    names_ = read_->takeFiles();
    rowsReplaced();
    if (reselect_) {
        const auto found = std::find(names_.begin(), names_.end(), *reselect_);
        if (found != names_.end()) rowsReplaced(static_cast<int>(found - names_.begin()));
        reselect_.reset();
    }
    updateEdit();
}

void TFileListBox::filesArrived() const {
    if (taken_) return;
    takeFiles();
    Changed(ControlChange::Contents);
}

void TFileListBox::updateEdit() const {
    if (fileEdit_) fileEdit_->SetText(SelectedRow() < 0 ? mask_ : names_[SelectedRow()]);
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
