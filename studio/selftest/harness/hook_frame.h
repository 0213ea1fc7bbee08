#pragma once
// What a hook's steps hold for the whole run: the long-lived objects of start-up and the values
// read once from the arguments.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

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
    // The window's own services a hook uses as a user's action would: selecting a layer by its
    // shown name (false when none is), and opening one of the program's packages of a kind
    // ({"kind": ...}) without its sheet, giving the core's answer.
    std::function<bool(const QString& name)> selectLayerNamed;
    std::function<QJsonObject(const QString& path, const QJsonObject& description)> importPackage;
};

}  // namespace tandra::selftest
