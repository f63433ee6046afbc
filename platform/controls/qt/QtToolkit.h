#pragma once

class QWidget;
class TForm;

// The Qt toolkit comes with ToolkitSession (platform/controls/Toolkit.h): it starts Qt unless
// a QApplication exists already, and shows the forms with Qt widgets. The end of the desktop
// session and SIGTERM, SIGINT or SIGHUP end the application's event loop without closing its
// forms.

// The window that shows `form`, or null before the form was first shown. For tests: each
// control's widget inside it carries the control's Name as objectName.
QWidget* formWidget(const TForm& form);
