#pragma once
// The font families the text engine offers, for the Font row of a text or a timer.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {

// A text or a timer: a source whose words the text engine lays out.
bool isTextLike(const QJsonObject& source);
// "Inter" first, then the engine's families in the picker's order.
QJsonArray fontFamilies();

}  // namespace tandra
