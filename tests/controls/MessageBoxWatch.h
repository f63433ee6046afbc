#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace testing_support {

// While it lives, hands each message box that shows to `see` and then closes it with its OK
// button; once `see` returns false it watches no more.
class MessageBoxWatch {
public:
    explicit MessageBoxWatch(std::function<bool(QMessageBox&)> see) : see_(std::move(see)) {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box == nullptr || !box->isVisible()) continue;
                const bool goOn = see_(*box);
                if (!goOn) poll_.stop();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                if (!goOn) return;
            }
        });
        poll_.start();
    }
    MessageBoxWatch(const MessageBoxWatch&) = delete;
    MessageBoxWatch& operator=(const MessageBoxWatch&) = delete;

private:
    std::function<bool(QMessageBox&)> see_;
    QTimer poll_;
};

}  // namespace testing_support
