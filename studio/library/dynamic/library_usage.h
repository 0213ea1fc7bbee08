#pragma once
// Where a library sits in the collection: the spot it fills (the first layer that shows it, the
// edited scene searched first) and the scenes that hold it.

#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tandra {
class CoreClient;
}

namespace tandra::dynlib {

struct Spot {
    QString sceneName;  // empty when no layer shows the library
    QSizeF size;        // the layer's bounds; empty when it has none
};

Spot findSpot(const CoreClient& client, const QString& libraryId);
// The names of the scenes with at least one layer of the source on any canvas, each once.
QStringList scenesUsing(const CoreClient& client, const QString& sourceId);

}  // namespace tandra::dynlib
