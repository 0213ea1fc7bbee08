#pragma once
// What one entry of the add menu asks for: the undo label, the new source's type, its name
// (already free), its property values and whether it gets a mixer channel though its type has
// no sound. The entries only build these; the layers panel sends them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "sources/source_types.h"

namespace tandra {

class StateReaders;

struct AddRequest {
    QString label;
    QString typeId;
    QString name;
    QJsonObject values{};
    bool withSound = false;
    bool operator==(const AddRequest&) const = default;
};

// The entries that need no picker: "text", "timer", "color", "aurora", "visualizer",
// "switcher", "blur_box", "chat", "window" (the desktop picks), "ndi" (sender chosen later).
// An empty request for any other word.
AddRequest plainRequest(const StateReaders& state, const QString& kind);
// A display of core_list_displays: {"id", "name", "width", "height"}.
AddRequest displayRequest(const StateReaders& state, const QJsonObject& display);
// A window of core_window_list: {"title", "exe", "window"}.
AddRequest windowRequest(const StateReaders& state, const QJsonObject& window);
// A camera or capture card: its device id and the name to show.
AddRequest cameraRequest(const StateReaders& state, const QString& deviceId,
                         const QString& deviceName);
// "default" is the system's default microphone.
AddRequest microphoneRequest(const StateReaders& state, const QString& deviceId,
                             const QString& deviceName);
// "default" is the system's default output.
AddRequest desktopAudioRequest(const StateReaders& state, const QString& deviceId,
                               const QString& deviceName);
// One application of core_audio_list_applications (its identity object, "name" shown).
AddRequest applicationAudioRequest(const StateReaders& state, const QJsonObject& application);
AddRequest mirrorRequest(const StateReaders& state, const QString& sourceId);
AddRequest pictureRequest(const StateReaders& state, const QString& path);
AddRequest mediaRequest(const StateReaders& state, const QString& path);
// Pictures shown in turn; a single folder shows the pictures in it.
// An input overlay drawn from its layout file with the picture it takes its keys from.
AddRequest inputOverlayRequest(const StateReaders& state, const QString& layoutPath,
                               const QString& texturePath);
// The picture beside a layout: the same name with ".png"; else the PNG of the folder whose name
// is the longest start of the layout's name; else the folder's only PNG; else empty.
QString inputOverlayTexture(const QString& layoutPath);
AddRequest slideshowRequest(const StateReaders& state, const QStringList& paths);
// A plug-in's source type, named after the type.
AddRequest pluginRequest(const StateReaders& state, const QString& typeId, const QString& name,
                         bool withSound);
// Videos and sounds played in turn, looping; a single folder plays what it holds.
AddRequest playlistRequest(const StateReaders& state, const QStringList& paths);
// A wall of tiles playing the videos of a folder.
AddRequest clipWallRequest(const StateReaders& state, const QString& folder);
// A web page as large as the canvas; with sound when the page plays audio.
AddRequest webPageRequest(const StateReaders& state, const QString& url, bool withSound);

// Whether a source of that type has sound of its own (and so a mixer channel).
bool typeHasSound(const QString& typeId);

}  // namespace tandra
