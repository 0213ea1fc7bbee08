#pragma once
// Asks which scenes get a new layer of something: "This scene", "All scenes" or "Choose
// scenes…", every scene with a tick box and what it holds already, a line on what will happen;
// the choice is remembered per source type. Sends nothing itself.

#include <QStringList>

#include "sources/scenes_choice/add_to_scenes_rules.h"

class QWidget;

namespace tandra {

class CoreClient;

// The ticked scene ids in row order with the edit scene first; empty when cancelled. From the
// editor with at most one scene it asks nothing and answers the edit scene. A negative mode opens
// in the remembered one.
QStringList chooseScenes(QWidget* parent, const CoreClient& core,
                         const AddToScenesRequest& request, int initialMode);

}  // namespace tandra
