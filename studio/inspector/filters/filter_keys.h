#pragma once
// The texts that say whether a filter's card keeps its shape: a card key changes exactly when a
// value that decides the card's rows or paints one of its colour buttons changes; the filters
// key joins an owner's card keys in chain order.

#include <QJsonObject>
#include <QString>

namespace tandra {

class ShaderInfoCache;

QString cardKey(const QJsonObject& filter, ShaderInfoCache& shaders);
QString filtersKey(const QJsonObject& owner, ShaderInfoCache& shaders);

}  // namespace tandra
