// The widget tests run on Qt's offscreen platform, unless QT_QPA_PLATFORM names another, with
// the Qt toolkit installed as the program installs it.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls/Toolkit.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const ToolkitSession toolkit;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
