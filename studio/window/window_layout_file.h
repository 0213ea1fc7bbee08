#pragma once
// The window-layout record kept in "state/window-layout.json" of the data folder: the panel
// arrangement and window geometry as Base64 state bytes, and the layout's name.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tandra {

struct WindowLayoutRecord {
    QString layout;
    QByteArray dockState;
    QByteArray geometry;
};

QString windowLayoutPath(const QString& dataFolder);
// None when the file is missing, is not JSON, or has another format or version.
std::optional<WindowLayoutRecord> readWindowLayout(const QString& path);
bool writeWindowLayout(const QString& path, const WindowLayoutRecord& record);

}  // namespace tandra
