#include "panels/add_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include "core/state_readers.h"
#include "panels/typed_values.h"
#include "sources/source_names.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("LayersPanel", text);
}

AddRequest request(const StateReaders& state, const QString& label, const QString& typeId,
                   const QString& wanted, QJsonObject values = {}, bool withSound = false) {
    return {label, typeId, uniqueName(state, wanted), std::move(values), withSound};
}

// The canvas the layer goes on, in pixels: the main canvas's resolution, 1920 x 1080 without one.
QJsonArray canvasPixels(const StateReaders& state) {
    const QJsonArray resolution = state.mainCanvas().value("resolution").toArray();
    if (resolution.size() == 2 && resolution.at(0).toInteger() > 0 &&
        resolution.at(1).toInteger() > 0) {
        return resolution;
    }
    return {1920, 1080};
}

}  // namespace

AddRequest plainRequest(const StateReaders& state, const QString& kind) {
    struct Plain {
        const char* kind;
        const char* typeId;
        const char* name;
        const char* label;
    };
    static constexpr Plain kPlain[] = {
        {"text", "tandra.text", QT_TRANSLATE_NOOP("LayersPanel", "Text"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add text")},
        {"timer", "tandra.timer", QT_TRANSLATE_NOOP("LayersPanel", "Timer"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add timer")},
        {"color", "tandra.color", QT_TRANSLATE_NOOP("LayersPanel", "Color"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add color")},
        {"aurora", "tandra.aurora", QT_TRANSLATE_NOOP("LayersPanel", "Aurora"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add aurora")},
        {"visualizer", "tandra.visualizer", QT_TRANSLATE_NOOP("LayersPanel", "Audio visualizer"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add audio visualizer")},
        {"switcher", "tandra.switcher", QT_TRANSLATE_NOOP("LayersPanel", "Switcher"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add switcher")},
        {"blur_box", "tandra.blur_box", QT_TRANSLATE_NOOP("LayersPanel", "Blur box"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add blur box")},
        {"chat", "tandra.chat", QT_TRANSLATE_NOOP("LayersPanel", "Chat"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add chat overlay")},
        {"window", "tandra.window_capture", QT_TRANSLATE_NOOP("LayersPanel", "Window"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add window")},
        {"ndi", "tandra.ndi", QT_TRANSLATE_NOOP("LayersPanel", "NDI source"),
         QT_TRANSLATE_NOOP("LayersPanel", "Add NDI source")},
    };
    for (const Plain& plain : kPlain) {
        if (kind == QLatin1String(plain.kind)) {
            QJsonObject values;
            if (kind == QLatin1String("chat")) {
                values = {{"size", typedVec2(0.5, 0.75)}, {"size_hint", typedVec2(0.5, 0.75)}};
            }
            return request(state, tr(plain.label), QString::fromLatin1(plain.typeId),
                           tr(plain.name), values);
        }
    }
    return {};
}

AddRequest displayRequest(const StateReaders& state, const QJsonObject& display) {
    return request(state, tr("Add display"), QStringLiteral("tandra.display_capture"),
                   display.value("name").toString(),
                   {{"display", typedText(display.value("id").toString())}});
}

AddRequest windowRequest(const StateReaders& state, const QJsonObject& window) {
    return request(
        state, tr("Add window"), QStringLiteral("tandra.window_capture"),
        window.value("title").toString().left(48),
        {{"window", typedText(window.value("window").toString())}, {"priority", typedInt(2)}});
}

AddRequest cameraRequest(const StateReaders& state, const QString& deviceId,
                         const QString& deviceName) {
    return request(state, tr("Add %1").arg(deviceName), QStringLiteral("tandra.camera"), deviceName,
                   {{"device", typedText(deviceId)}});
}

AddRequest microphoneRequest(const StateReaders& state, const QString& deviceId,
                             const QString& deviceName) {
    const bool standard = deviceId == QLatin1String("default");
    return request(state, standard ? tr("Add microphone") : tr("Add %1").arg(deviceName),
                   QStringLiteral("tandra.audio_input"), standard ? tr("Microphone") : deviceName,
                   {{"device", typedText(deviceId)}});
}

AddRequest desktopAudioRequest(const StateReaders& state, const QString& deviceId,
                               const QString& deviceName) {
    const bool standard = deviceId == QLatin1String("default");
    return request(state, standard ? tr("Add desktop audio") : tr("Add %1").arg(deviceName),
                   QStringLiteral("tandra.audio_output"),
                   standard ? tr("Desktop audio") : deviceName, {{"device", typedText(deviceId)}});
}

AddRequest applicationAudioRequest(const StateReaders& state, const QJsonObject& application) {
    const QString name = application.value("name").toString();
    return request(state, tr("Add %1").arg(name), QStringLiteral("tandra.audio_output"), name,
                   {{"application", typedOpaque(application)}});
}

AddRequest mirrorRequest(const StateReaders& state, const QString& sourceId) {
    const QString shown = state.displayName(sourceId);
    return request(state, tr("Add mirror of %1").arg(shown), QStringLiteral("tandra.mirror"),
                   tr("%1 mirror").arg(shown), {{"source", typedNodeRef(sourceId)}});
}

AddRequest pictureRequest(const StateReaders& state, const QString& path) {
    return request(state, tr("Add image"), QStringLiteral("tandra.image"),
                   QFileInfo(path).completeBaseName(), {{"file", typedPath(path)}});
}

AddRequest mediaRequest(const StateReaders& state, const QString& path) {
    return request(state, tr("Add %1").arg(QFileInfo(path).fileName()),
                   QStringLiteral("tandra.media"), QFileInfo(path).completeBaseName(),
                   {{"file", typedPath(path)}, {"loop", typedBool(true)}});
}

AddRequest inputOverlayRequest(const StateReaders& state, const QString& layoutPath,
                               const QString& texturePath) {
    return request(state, tr("Add input overlay"), QStringLiteral("tandra.input_overlay"),
                   QFileInfo(layoutPath).completeBaseName(),
                   {{"config", typedPath(layoutPath)}, {"texture", typedPath(texturePath)}});
}

QString inputOverlayTexture(const QString& layoutPath) {
    const QFileInfo layout(layoutPath);
    const QDir folder = layout.absoluteDir();
    const QString base = layout.completeBaseName();
    const QString beside = folder.filePath(base + QStringLiteral(".png"));
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QStringList pictures = folder.entryList(
        {QStringLiteral("*.png"), QStringLiteral("*.PNG")}, QDir::Files, QDir::Name);
    QString best;
    qsizetype bestLength = 0;
    for (const QString& picture : pictures) {
        const QString name = QFileInfo(picture).completeBaseName();
        if (!name.isEmpty() && base.startsWith(name) && name.size() > bestLength) {
            best = picture;
            bestLength = name.size();
        }
    }
    if (!best.isEmpty()) {
        return folder.filePath(best);
    }
    return pictures.size() == 1 ? folder.filePath(pictures.first()) : QString();
}

AddRequest slideshowRequest(const StateReaders& state, const QStringList& paths) {
    const bool folder = paths.size() == 1 && QFileInfo(paths.first()).isDir();
    return request(state, tr("Add slideshow"), QStringLiteral("tandra.slideshow"),
                   folder ? QFileInfo(paths.first()).fileName() : tr("Slideshow"),
                   {{"files", typedOpaque(QJsonArray::fromStringList(paths))}});
}

AddRequest pluginRequest(const StateReaders& state, const QString& typeId, const QString& name,
                         bool withSound) {
    return request(state, tr("Add %1").arg(name), typeId, name, {}, withSound);
}

AddRequest playlistRequest(const StateReaders& state, const QStringList& paths) {
    const bool folder = paths.size() == 1 && QFileInfo(paths.first()).isDir();
    return request(
        state, tr("Add playlist"), QStringLiteral("tandra.media"),
        folder ? QFileInfo(paths.first()).fileName() : tr("Playlist"),
        {{"files", typedOpaque(QJsonArray::fromStringList(paths))}, {"loop", typedBool(true)}});
}

AddRequest clipWallRequest(const StateReaders& state, const QString& folder) {
    return request(state, tr("Add clip wall"), QStringLiteral("tandra.clip_wall"), tr("Clip wall"),
                   {{"folder", typedPath(folder)}});
}

AddRequest webPageRequest(const StateReaders& state, const QString& url, bool withSound) {
    const QJsonArray pixels = canvasPixels(state);
    return request(state, tr("Add web page"), QStringLiteral("tandra.browser"), tr("Web page"),
                   {{"url", typedText(url)},
                    {"width", typedInt(pixels.at(0).toInteger())},
                    {"height", typedInt(pixels.at(1).toInteger())}},
                   withSound);
}

bool typeHasSound(const QString& typeId) {
    return typeId.startsWith(QLatin1String("tandra.audio_")) ||
           typeId == QLatin1String("tandra.media") || typeId == QLatin1String("tandra.ndi") ||
           typeId == QLatin1String("tandra.camera");
}

}  // namespace tandra
