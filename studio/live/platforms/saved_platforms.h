#pragma once
// The streaming destinations the user added ("destinations/platforms": the compact JSON text of
// an array of records). A record never holds a secret: keys, tokens and private addresses live
// in the destination's credential slots, named by its "id".

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {

// Empty when the key is missing or holds anything but an array.
QJsonArray savedPlatforms();
void setSavedPlatforms(const QJsonArray& list);
// Replaces the first record with the same "id", or appends it; the list is read right before,
// so records another window wrote meanwhile stay.
void storeSavedPlatform(const QJsonObject& record);
// Notes on the saved destination `id` that a stream key was saved for it ("key_saved"; never the
// key); nothing when no destination has that id.
void markKeySaved(const QString& id);

}  // namespace tandra
