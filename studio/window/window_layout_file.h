#pragma once
// The window-layout record kept in "state/window-layout.json" of the data folder: the panel
// arrangement and window geometry as Base64 state bytes, and the layout's name.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include "web/web_panels.h"

namespace tandra {

struct WindowLayoutRecord {
    QString layout;
    QByteArray dockState;
    QByteArray geometry;
    // The user's own layouts by name, the layouts applied last (most recent first), how many
    // the title bar shows (1 to 3) and whether the panels are locked in place.
    QMap<QString, QByteArray> userLayouts;
    QStringList recent;
    int titleBarCount = 3;
    bool locked = false;
    // The docked web pages, in their order; kept as "web_panels" only while there are any.
    QList<WebPanel> webPanels;
};

QString windowLayoutPath(const QString& dataFolder);
// The record as its JSON object ("format" "tandra.window-layout", "version" 1), and back: none
// for another format or version.
QJsonObject windowLayoutJson(const WindowLayoutRecord& record);
std::optional<WindowLayoutRecord> windowLayoutFromJson(const QJsonObject& record);
// None when the file is missing, is not JSON, or has another format or version.
std::optional<WindowLayoutRecord> readWindowLayout(const QString& path);
bool writeWindowLayout(const QString& path, const WindowLayoutRecord& record);

// One layout carried in a ".tandralayout" file: its name and its arrangement's state bytes.
struct LayoutFile {
    enum class Refusal { None, NotALayout, OtherVersion };
    Refusal refusal = Refusal::None;
    QString name;  // the file's name without folder and last suffix when it names none
    QByteArray docks;
};
// A file that can't be read, isn't a JSON object, has another format or no arrangement is no
// layout; one of another version is refused as such.
LayoutFile readLayoutFile(const QString& path);
bool writeLayoutFile(const QString& path, const QString& name, const QByteArray& docks);

}  // namespace tandra
