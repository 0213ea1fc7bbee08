#pragma once
// The graphics cards the user chose (the one scenes are drawn on and the one whose encoder
// encodes), kept in the settings across runs and handed to the core: once before the renderer
// is made, and whenever a new choice is applied.
//
// A choice value is "auto", "software" (encoding only) or a card identity object as the card
// list gives it; a choice object is {"draw": value, "encode": value}, either member optional.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>

struct TandraRenderer;

namespace tandra {

// Sends a request (compact JSON text) to the core's card choice with the renderer (null before
// one exists) and gives the core's answer text, empty when it gave none.
using GpuChoiceSender = std::function<QByteArray(TandraRenderer*, const QByteArray&)>;
// The core's own card choice; when this core takes none, it answers an error.
GpuChoiceSender coreGpuChoiceSender();

// A stored choice value: a stored text that begins with "{" and holds a non-empty object is that
// card; "software" is "software"; anything else (nothing stored, another word) is "auto".
QJsonValue readGraphicsCardSetting(const QString& key);
// A card object as its compact text, "auto" and "software" as they are, anything else as "auto".
void writeGraphicsCardSetting(const QString& key, const QJsonValue& value);
// {"draw": "graphics/drawOn", "encode": "graphics/encodeOn"}, both always present.
QJsonObject keptGraphicsCardChoice();

// Sends only the choice's "draw" and "encode"; when the core's answer holds no "error", stores
// each side sent. Gives the answer (an empty object when the core gave no text).
QJsonObject applyGraphicsCardChoice(TandraRenderer* renderer, const QJsonObject& choice,
                                    const GpuChoiceSender& send = coreGpuChoiceSender());
// Hands the kept choice to the core before a renderer exists; a refusal is only logged.
void applyKeptGraphicsCardChoice(const GpuChoiceSender& send = coreGpuChoiceSender());

}  // namespace tandra
