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

}  // namespace win32
