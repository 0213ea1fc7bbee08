#include "window/window_layout_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace tandra {
namespace {
const QString kFormat = QStringLiteral("tandra.window-layout");
const QString kLayoutFormat = QStringLiteral("tandra.layout");
constexpr int kVersion = 1;
}  // namespace

QString windowLayoutPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("state/window-layout.json"));
}

std::optional<WindowLayoutRecord> windowLayoutFromJson(const QJsonObject& record) {
    if (record.value("format").toString() != kFormat ||
        record.value("version").toInteger(-1) != kVersion) {
        return std::nullopt;
    }
    WindowLayoutRecord read;
    read.layout = record.value("workspace").toString();
    read.dockState = QByteArray::fromBase64(record.value("docks").toString().toLatin1());
    read.geometry = QByteArray::fromBase64(record.value("geometry").toString().toLatin1());
    const QJsonObject user = record.value("user_workspaces").toObject();
    for (auto it = user.begin(); it != user.end(); ++it) {
        read.userLayouts.insert(it.key(), QByteArray::fromBase64(it.value().toString().toLatin1()));
    }
    for (const QJsonValue& name : record.value("recent").toArray()) {
        read.recent << name.toString();
    }
    read.titleBarCount = std::clamp(record.value("title_bar_count").toInt(3), 1, 3);
    read.locked = record.value("locked").toBool(false);
    read.webPanels = webpanels::readFromLayout(record);
    return read;
}

QJsonObject windowLayoutJson(const WindowLayoutRecord& record) {
    QJsonObject json{{"format", kFormat},
                     {"version", kVersion},
                     {"workspace", record.layout},
                     {"docks", QString::fromLatin1(record.dockState.toBase64())},
                     {"geometry", QString::fromLatin1(record.geometry.toBase64())},
                     {"title_bar_count", record.titleBarCount},
                     {"locked", record.locked}};
    QJsonObject user;
    for (auto it = record.userLayouts.begin(); it != record.userLayouts.end(); ++it) {
        user.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    }
    json.insert("user_workspaces", user);
    json.insert("recent", QJsonArray::fromStringList(record.recent));
    return webpanels::writeToLayout(json, record.webPanels);
}

std::optional<WindowLayoutRecord> readWindowLayout(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return windowLayoutFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

bool writeWindowLayout(const QString& path, const WindowLayoutRecord& record) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(windowLayoutJson(record)).toJson(QJsonDocument::Indented));
    return file.commit();
}

LayoutFile readLayoutFile(const QString& path) {
    QFile file(path);
    const QJsonObject json = file.open(QIODevice::ReadOnly)
                                 ? QJsonDocument::fromJson(file.readAll()).object()
                                 : QJsonObject();
    LayoutFile layout;
    layout.docks = QByteArray::fromBase64(json.value("docks").toString().toLatin1());
    if (json.value("format").toString() != kLayoutFormat || layout.docks.isEmpty()) {
        layout.refusal = LayoutFile::Refusal::NotALayout;
        return layout;
    }
    // A version given as text, or not whole, is no version 1.
    const QJsonValue version = json.value("version");
    if (!version.isDouble() || version.toDouble() != kVersion) {
        layout.refusal = LayoutFile::Refusal::OtherVersion;
        return layout;
    }
    const QJsonValue name = json.value("name");
    layout.name = name.isString() ? name.toString() : QFileInfo(path).completeBaseName();
    return layout;
}

bool writeLayoutFile(const QString& path, const QString& name, const QByteArray& docks) {
    const QJsonObject json{{"format", kLayoutFormat},
                           {"version", kVersion},
                           {"name", name},
                           {"docks", QString::fromLatin1(docks.toBase64())}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    return file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
}

}  // namespace tandra
