#pragma once
// The kinds an effect filter can be, in menu order, and their shown names.

#include <QString>
#include <QStringList>

namespace tandra {

const QStringList& filterEffectKinds();
// An unknown kind's name is the kind itself.
QString filterEffectName(const QString& kind);

}  // namespace tandra
