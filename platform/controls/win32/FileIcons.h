#pragma once

#include <string>

#include "platform/controls/win32/WinApi.h"
#include "platform/system/Drives.h"

// The system's small pictures that the file controls draw beside their entries, as Explorer
// shows them. Taken once each and kept for the toolkit's life.
namespace win32 {

HICON driveIcon(sys::DriveKind kind);
HICON folderIcon(bool open);
// The picture of the file type, as Explorer shows it.
HICON fileIcon(const std::wstring& name);
void releaseIcons();

}  // namespace win32
