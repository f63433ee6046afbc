#include "platform/controls/win32/FileIcons.h"

#include <map>
#include <string>

namespace win32 {

namespace {

// The resource numbers of the pictures in shell32.dll, the same since Windows 95 and in Wine,
// where SHGetStockIconInfo names the file but gives no picture. By number, not by place: Wine's
// shell32 leaves gaps between them.
enum class ShellIcon : int {
    document = 1,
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
        icon = static_cast<HICON>(LoadImageW(
            GetModuleHandleW(L"shell32.dll"), MAKEINTRESOURCEW(static_cast<int>(index)), IMAGE_ICON,
            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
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

// By the name alone: the file itself is not looked at. The shell names where the type's
// picture is, and the picture is taken from there; a type it has none for shows the
// document's. The shell's own picture (SHGFI_ICON) would cost the first paint a third of the
// start-up under Wine (wine_startup_bench): it builds the system's image lists first.
HICON fileIcon(const std::wstring& name) {
    const std::size_t dot = name.find_last_of(L'.');
    std::wstring type = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    CharLowerBuffW(type.data(), static_cast<DWORD>(type.size()));
    const auto [entry, firstAsked] = fileTypeIcons.try_emplace(type, nullptr);
    if (firstAsked) {
        SHFILEINFOW info{};
        const std::wstring sample = L"file" + type;
        if (SHGetFileInfoW(sample.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_ICONLOCATION | SHGFI_USEFILEATTRIBUTES) != 0 &&
            info.szDisplayName[0] != L'\0')
            ExtractIconExW(info.szDisplayName, info.iIcon, nullptr, &entry->second, 1);
    }
    return entry->second != nullptr ? entry->second : shellIcon(ShellIcon::document);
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
