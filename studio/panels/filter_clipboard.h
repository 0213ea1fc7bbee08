#pragma once
// Copying a source's (or a nested scene's) filters onto other layers: the copy records only
// whose filters they are; a paste adds that owner's filters as they are then, after each
// target's own, in one undoable batch the core plans.

#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

// Records `ownerId` (a source or scene) as the one whose filters a paste adds.
void copyFilters(const QString& ownerId);
// The recorded owner while it is still in the collection; empty otherwise.
QString copiedFiltersFrom(const CoreClient& client);
// Pastes onto the layers; the status for the user, empty when nothing was recorded, there are
// no layers or the core refused the batch.
QString pasteFilters(CoreClient& client, const QStringList& itemIds);

}  // namespace tandra
