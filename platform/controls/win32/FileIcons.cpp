#include "platform/controls/win32/FileIcons.h"

#include <map>
#include <string>

namespace win32 {

namespace {

// The resource numbers of the pictures in shell32.dll, the same since Windows 95 and in Wine,
// where SHGetStockIconInfo names the file but gives no picture. By number, not by place: Wine's
// shell32 leaves gaps between them.
enum class ShellIcon : int {
    closedFolder = 4,
    openFolder = 5,
    removableDrive = 8,
    fixedDrive = 9,
    networkDrive = 10,
    cdDrive = 12,
    ramDrive = 13,
};

std::map<ShellIcon, HICON> takenIcons;
std::map<std::wstring, HICON> fileTypeIcons;

HICON shellIcon(ShellIcon index) {
    HICON& icon = takenIcons[index];
    if (icon == nullptr)
        ExtractIconExW(L"shell32.dll", -static_cast<int>(index), nullptr, &icon, 1);
    return icon;
}

}  // namespace

HICON driveIcon(sys::DriveKind kind) {
    switch (kind) {
        case sys::DriveKind::Removable:
            return shellIcon(ShellIcon::removableDrive);
        case sys::DriveKind::Remote:
            return shellIcon(ShellIcon::networkDrive);
        case sys::DriveKind::CdRom:
            return shellIcon(ShellIcon::cdDrive);
        case sys::DriveKind::RamDisk:
            return shellIcon(ShellIcon::ramDrive);
        case sys::DriveKind::Fixed:
            break;
    }
    return shellIcon(ShellIcon::fixedDrive);
}

HICON folderIcon(bool open) {
    return shellIcon(open ? ShellIcon::openFolder : ShellIcon::closedFolder);
}

// By the name alone: the file itself is not looked at.
HICON fileIcon(const std::wstring& name) {
    const std::size_t dot = name.find_last_of(L'.');
    std::wstring type = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    CharLowerBuffW(type.data(), static_cast<DWORD>(type.size()));
    HICON& icon = fileTypeIcons[type];
    if (icon == nullptr) {
        SHFILEINFOW info{};
        const std::wstring sample = L"file" + type;
        if (SHGetFileInfoW(sample.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES) != 0)
            icon = info.hIcon;
    }
    return icon;
}

void releaseIcons() {
    for (const auto& [index, icon] : takenIcons) {
        if (icon != nullptr) DestroyIcon(icon);
    }
    takenIcons.clear();
    for (const auto& [type, icon] : fileTypeIcons) {
        if (icon != nullptr) DestroyIcon(icon);
    }
    fileTypeIcons.clear();
}

}  // namespace win32
