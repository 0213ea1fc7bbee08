#pragma once
// Every text the core hands back is copied at once and returned to the core's allocator.

#include <QByteArray>
#include <QJsonObject>

namespace tandra {

// Copies the text up to its NUL and gives the block back through core_free_string; null gives
// an empty array.
QByteArray takeCoreString(char* text);

// The text as a JSON object; anything that is not one reads as an empty object.
QJsonObject parseObject(const QByteArray& json);

}  // namespace tandra
