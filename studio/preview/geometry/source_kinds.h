#pragma once
// What kind of picture a source gives, which source a layer really shows, and the small readers
// the preview's drawing and hit tests share: a source's colour values, a slideshow's files, the
// clip-to-below rule of a layer list, a layer's look shape and the installed font for a family.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

// resolveFontFamily: a family as installed, the theme's rule.
#include "theme/sheet/style_sheet_template.h"

namespace tandra {

class StateReaders;

// A "color" typed value from fractions 0-1 of "r", "g", "b" and "a" (missing ones 0, alpha 1);
// anything else gives `fallback`.
QColor valueColor(const QJsonObject& source, const QString& key, const QColor& fallback);

// "tandra.text" and "tandra.timer".
bool isTextType(const QString& typeId);
// The types the preview draws by itself, without the renderer.
bool drawnTypeHere(const QString& typeId);
// Display, window and game captures.
bool isCaptureType(const QString& typeId);
// The types whose size is their live picture's: devices, captures, media, web pages, chat and
// every "plugin." type.
bool isLiveSizedType(const QString& typeId);

// The source a mirror, dynamic or switcher source shows, followed through their "source" values
// (at most 8 steps); any other source is itself. Empty for an empty or unknown id on the way, or
// a chain longer than 8 steps.
QJsonObject resolveShownSource(const StateReaders& state, const QJsonObject& source);

// The pictures a slideshow shows, in order: listed files as they are, listed folders replaced by
// their picture files (by name); hidden and empty entries left out.
QStringList slideshowFiles(const QJsonObject& source);

// Whether an image source's picture changes each time it is shown: a random pick, or an enabled
// develop filter not kept for replays.
bool imageVariesWhenShown(const QJsonObject& source);

// The nearest layer below `index` that is not a divider and is not clipped itself; -1 for none.
int clipBase(const QJsonArray& items, int index);
// The layer is clipped to the one below it and there is one.
bool clippedToBelow(const QJsonArray& items, int index);

// The outline of a layer's look over `rect`: rounded corners (one radius or four, in pixels
// times `scale`, each at most half the shorter side), a circle, a pill; the plain rectangle
// without a look or for a square one.
QPainterPath lookShapePath(const QRectF& rect, const QJsonObject& look, double scale);


}  // namespace tandra
