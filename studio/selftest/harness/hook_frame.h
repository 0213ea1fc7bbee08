#pragma once
// What a hook's steps hold for the whole run: the long-lived objects of start-up and the values
// read once from the arguments.

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

struct HookFrame {
    QApplication* app = nullptr;
    QWidget* window = nullptr;  // the main window
    CoreClient* client = nullptr;
    QStringList arguments;
    QString picturePath;  // the value of "--snapshot"
};

}  // namespace tandra::selftest
