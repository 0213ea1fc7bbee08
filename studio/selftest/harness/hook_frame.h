#pragma once
// What a hook's steps hold for the whole run: the long-lived objects of start-up and the values
// read once from the arguments.

#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

namespace tandra {
class CoreClient;
class MainWindow;
}

namespace tandra::selftest {

struct HookFrame {
    QApplication* app = nullptr;
    QWidget* window = nullptr;  // the main window
    CoreClient* client = nullptr;
    QStringList arguments;
    QString picturePath;  // the value of "--snapshot"
    // The same window as the studio's own, for the hooks that use its services as a user's
    // action would; null where a test gives a plain widget.
    MainWindow* main = nullptr;
};

}  // namespace tandra::selftest
