#pragma once
// "--parity-scene": before the picture run's window shows, the layers whose look the renderers
// must agree on are added to the collection: a text, an aurora following every source there was,
// and, when TANDRA_TEST_VRM names a model file, an avatar of it.

#include <QJsonObject>
#include <QString>

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// A new source of the type, its name made unique from `wanted`, added to the shown scenes as one
// undoable step "Add <wanted>"; the new source's id once committed, else empty.
QString addParityLayer(CoreClient& client, const QString& typeId, const QString& wanted, const QJsonObject& values);

void addParityScene(CoreClient& client);

}  // namespace tandra::selftest
