#include "inspector/sections/input_overlay/input_overlay_facts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include "ffi/tandra_core.h"

namespace tandra::inputoverlay {

namespace {

QJsonDocument taken(char* text) {
    if (text == nullptr) {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    core_free_string(text);
    return document;
}

}  // namespace

QJsonObject layoutFacts(const QString& path) {
    return taken(core_input_overlay_preset(path.toUtf8().constData())).object();
}

QJsonObject hubStatus() {
    return taken(core_input_status()).object();
}

QJsonArray connectedGamepads() {
    return taken(core_input_gamepads()).array();
}

QString matchingTexture(const QString& layoutPath) {
    const QFileInfo layout(layoutPath);
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral(".PNG")}) {
        const QFileInfo picture(layout.dir(), layout.completeBaseName() + suffix);
        if (picture.isFile()) {
            return picture.filePath();
        }
    }
    return {};
}

}  // namespace tandra::inputoverlay
