#pragma once
// Finding a layer by the name a user sees: the source's name, or for a nested scene the scene's.

#include <QString>
#include <QStringList>

#include <optional>

#include "core/state_readers.h"

namespace tandra {

struct FoundLayer {
    QString item;
    // The scene layers passed through to reach it, outermost first; empty for a top-level layer.
    QStringList path;
};

// The first layer of the scene on the canvas whose display name equals `name` exactly, looked
// for breadth first: the scene's own layers, then those of the scenes it shows, at most 16
// levels down.
std::optional<FoundLayer> findLayerNamed(const StateReaders& state, const QString& canvasId,
                                         const QString& sceneId, const QString& name);

}  // namespace tandra
