#pragma once

class QWidget;
class TDriveComboBox;
class TDirectoryListBox;
class TFileListBox;

// The Qt views of the file controls. Each builds the widget that shows its control inside
// `parent`, attaches it as the control's view, and returns it (owned by `parent`).
QWidget* createDriveComboView(TDriveComboBox& control, QWidget* parent);
QWidget* createDirectoryListView(TDirectoryListBox& control, QWidget* parent);
QWidget* createFileListView(TFileListBox& control, QWidget* parent);

