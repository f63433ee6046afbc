#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <functional>

namespace testing_support {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool okButton = false;
    QPoint centre;
    bool okButtonHasIcon = false;
};

// Runs `open`, which shows a message box and returns when it is closed; looks at the box
// while it is open and then clicks its OK button, once `clickWhen` holds or a second has passed.
SeenBox seeBoxAndClickOk(const std::function<void()>& open,
                         const std::function<bool()>& clickWhen = {});

}  // namespace testing_support
