#pragma once
// What the add menu's pickers list, asked of the core each time a submenu opens: the desktop's
// displays and windows, the cameras and capture cards, and the applications playing sound.
// Tests put lists of their own in its place.

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tandra {

struct AddSourceLists {
    // [{"id", "name", "width", "height"}]
    std::function<QJsonArray()> displays;
    // [{"title", "exe", "window"}]
    std::function<QJsonArray()> windows;
    // [{"id", "name"}]
    std::function<QJsonArray()> cameras;
    // Identity objects with "name".
    std::function<QJsonArray()> applications;
    // Files and pages the user picks; empty when cancelled.
    std::function<QString(const QString& title, const QString& filter)> openFile;
    std::function<QStringList(const QString& title, const QString& filter)> openFiles;
    std::function<QString(const QString& title)> openFolder;
    std::function<QString()> askUrl;
    std::function<bool()> askWebPageSound;
};

// The lists as the core and the desktop give them, and the system's file dialogs.
AddSourceLists systemAddSourceLists(QWidget* parent);

}  // namespace tandra
