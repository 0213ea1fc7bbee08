#pragma once
// What the chrome calls a transition: its own name when it has one, else the name of its kind
// (a pack transition by its entry in the pack catalog, an effect by the effect's name).

#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra {

// Gives the catalog name of a pack entry id (the id itself when the catalog has none).
using PackNames = std::function<QString(const QString& packId)>;

QString transitionLabel(const QJsonObject& transition, const PackNames& packName);
// Whether the transition can play backwards (its "reverse" switch is offered only then).
bool transitionReversible(const QJsonObject& transition);

}  // namespace tandra
