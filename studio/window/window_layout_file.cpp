#include "window/window_layout_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tandra {
namespace {
const QString kFormat = QStringLiteral("tandra-window-layout");
constexpr int kVersion = 1;
}  // namespace

QString windowLayoutPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("state/window-layout.json"));
}

std::optional<WindowLayoutRecord> readWindowLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    if (record.value("format").toString() != kFormat ||
        record.value("version").toInteger(-1) != kVersion) {
        return std::nullopt;
    }
    return WindowLayoutRecord{
        record.value("layout").toString(),
        QByteArray::fromBase64(record.value("dock_state").toString().toLatin1()),
        QByteArray::fromBase64(record.value("geometry").toString().toLatin1())};
}

bool writeWindowLayout(const QString& path, const WindowLayoutRecord& record) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QJsonObject json{{"format", kFormat},
                           {"version", kVersion},
                           {"layout", record.layout},
                           {"dock_state", QString::fromLatin1(record.dockState.toBase64())},
                           {"geometry", QString::fromLatin1(record.geometry.toBase64())}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
    return file.commit();
}

}  // namespace tandra
