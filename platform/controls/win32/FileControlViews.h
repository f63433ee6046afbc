#pragma once

#include <memory>

#include "platform/controls/FileCtrl.h"
#include "platform/controls/win32/WindowView.h"

// The Win32 views of the file controls: owner-drawn list boxes with LBS_NODATA over the
// controls' items (rows are drawn from the control, never copied, so a folder of 100,000
// files shows at once), and an owner-drawn drop-down list of the drives.
namespace win32 {

std::unique_ptr<WindowView> createDriveComboView(TDriveComboBox& control, HWND parent);
std::unique_ptr<WindowView> createDirectoryListView(TDirectoryListBox& control, HWND parent);
std::unique_ptr<WindowView> createFileListView(TFileListBox& control, HWND parent);

// Where type-ahead in a list goes: the first entry from `current` on, wrapping round, whose
// name starts with `typed` whatever the case; one letter alone moves on from the current
// entry to the next that starts with it. -1 when none does.
int typeAheadMatch(const std::wstring& typed, int current, int count,
                   const std::function<std::wstring(int)>& nameOf);

}  // namespace win32
