#pragma once
// What a source type is called, its icon, and the classes of types the front end treats alike.
// Type ids and their prefixes are compared exactly.

#include <QIcon>
#include <QJsonObject>
#include <QString>

namespace tandra {

class CoreClient;

// The user-visible name of a type: the built-in names, "OBS plugin (%1)", a plug-in type's own
// name or "Plugin (%1)", else the id itself.
QString typeDisplayName(const QString& typeId);
// The themed icon of a type; a known plug-in type's own icon file when it has one.
QIcon sourceTypeIcon(const QString& typeId);
// A plug-in folder's "icon.png" or "icon-on-light.png" (the light one first on a light
// surface), else `fallback`. Kept in a small cache keyed by path, size and change time.
QIcon pluginIcon(const QString& folder, const QIcon& fallback, bool lightSurface);

// Sources of the type carry sound: sound-only types, media, NDI, and plug-in types that say so.
bool hasSound(const QString& typeId);
// Every type but the sound-only ones ("tandra.audio_…").
bool isVisualType(const QString& typeId);
// Layers of the type offer cropping.
bool isCroppableType(const QString& typeId);
// The type's pictures come as frames of their own size (devices, feeds, files, captures, web
// pages, chat, plug-ins).
bool isFeedType(const QString& typeId);
bool isPluginType(const QString& typeId);
// Sources of the type show something that runs and can be watched: devices, feeds, files,
// captures, web pages, chat, and every plug-in type.
bool isLiveSourceType(const QString& typeId);
// A source made and managed by another source: its "owner" is not empty.
bool isOwnedSource(const QJsonObject& source);
// What a layer shows: "scene" for a nested scene, the shown source's type, else empty.
QString contentTypeOf(const QJsonObject& item, const CoreClient& core);

}  // namespace tandra
