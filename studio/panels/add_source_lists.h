#pragma once
// What the add menu's pickers list, asked of the core each time a submenu opens: the desktop's
// displays and windows, the cameras and capture cards, and the audio devices.
// Tests put lists of their own in its place.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "sources/plugin_types.h"

class QWidget;

namespace tandra {

struct AddSourceLists {
    // [{"id", "name", "width", "height"}]
    std::function<QJsonArray()> displays;
    // [{"title", "exe", "window"}]
    std::function<QJsonArray()> windows;
    // [{"id", "name"}]
    std::function<QJsonArray()> cameras;
    // The system's audio endpoints: [{"id", "name", "input", "output", ...}].
    std::function<QJsonArray()> audioDevices;
    // Files and pages the user picks; empty when cancelled.
    std::function<QString(const QString& title, const QString& filter)> openFile;
    std::function<QStringList(const QString& title, const QString& filter)> openFiles;
    std::function<QString(const QString& title)> openFolder;
    std::function<QString()> askUrl;
    // What an input-overlay layout file shows ({"keys", "mouse", ...}), or {"error": text}.
    std::function<QJsonObject(const QString& path)> inputOverlayLayout;
    // A warning the user acknowledges, and a note.
    std::function<void(const QString& title, const QString& text)> warn;
    std::function<void(const QString& title, const QString& text)> inform;
    // What the input hub can read: {"keyboard", "mouse", ... each "ok", "needs_permission" or
    // "unavailable", with notes}.
    std::function<QJsonObject()> inputStatus;
    std::function<bool()> askWebPageSound;
    // The streaming service's overlays: {"list": [{"name", "url"}]} or {"error": text}. Slow: it
    // runs off the GUI thread.
    std::function<QJsonObject()> serviceOverlays;
    // The source types installed plug-ins offer, asked afresh.
    std::function<QList<PluginTypeInfo>()> pluginTypes;
};

// One audio device a picker offers.
struct AudioDeviceEntry {
    QString id;
    QString name;
    bool operator==(const AudioDeviceEntry&) const = default;
};
// The inputs among the endpoints, in their order, without the outputs' ".monitor" inputs.
QList<AudioDeviceEntry> microphoneList(const QJsonArray& devices);
// The outputs among the endpoints, in their order.
QList<AudioDeviceEntry> outputDeviceList(const QJsonArray& devices);

// The lists as the core and the desktop give them, and the system's file dialogs.
AddSourceLists systemAddSourceLists(QWidget* parent);

}  // namespace tandra
