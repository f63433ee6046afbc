#pragma once

#include <QString>
#include <QWidget>

#include "platform/controls/Forms.h"
#include "platform/controls/qt/QtToolkit.h"

namespace testing_support {

// The widget that shows `control` once its form has been shown: the form's window for the
// form itself, else the widget in that window whose objectName is the control's Name (so
// names must be unique within a form). Null when there is none of type `Widget`.
template <typename Widget = QWidget>
Widget* findView(const TControl& control) {
    const TForm* form = formHolding(control);
    QWidget* window = form != nullptr ? formWidget(*form) : nullptr;
    if (window == nullptr) return nullptr;
    if (form == &control) return dynamic_cast<Widget*>(window);
    return window->findChild<Widget*>(QString::fromStdString(control.Name));
}

}  // namespace testing_support
