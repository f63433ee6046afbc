#pragma once

class QWidget;
class TForm;

// Shows the forms with Qt widgets for the rest of the process: starts Qt unless a
// QApplication exists already, and installs the Qt toolkit. The end of the desktop session
// and SIGTERM, SIGINT or SIGHUP end the application's event loop without closing its forms.
// Calling it again changes nothing.
void useQtToolkit();

// The window that shows `form`, or null before the form was first shown. For tests: each
// control's widget inside it carries the control's Name as objectName.
QWidget* formWidget(const TForm& form);
