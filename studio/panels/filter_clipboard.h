#pragma once
// Copying a source's (or a nested scene's) filters onto other layers: the copy records only
// whose filters they are; a paste adds that owner's filters as they are then, after each
// target's own, in one undoable batch the core plans. Copying a layer's transform (its size and
// position) and giving it to other layers, the same way. Both stay inside the running program.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

namespace layerclip {

// Records `ownerId` (a source or scene) as the one whose filters a paste adds.
void copyFilters(const QString& ownerId);
// The recorded owner while it is still in the collection; empty otherwise.
QString filtersSource(const CoreClient& client);
// Pastes onto the layers; the status for the user, empty when nothing was recorded, there are
// no layers or the core refused the batch.
QString pasteFilters(CoreClient& client, const QStringList& itemIds);

// Keeps the layer's transform as the core gives it; false with the core's reason when it can't
// (what was copied before stays).
bool copyTransform(CoreClient& client, const QString& itemId, QString* error = nullptr);
bool hasCopiedTransform();
// Gives the copied transform to the layers in one batch; the status for the user, empty when
// nothing was copied, there are no layers or the core refused the batch.
QString pasteTransform(CoreClient& client, const QStringList& itemIds);
// What a transform paste plan's report says.
QString transformPasteStatus(const QJsonObject& report);

}  // namespace layerclip
}  // namespace tandra
