#pragma once
// The layer clipboard: one layer of the edited scene copied with the source it shows, kept in
// the running program, and pasted into a scene as a separate copy with a source of its own
// (mode 0), linked to the same source (1) or as a mirror of it (2), in one undoable batch. And
// a source's (or a nested scene's) filters, which a paste adds as the owner has them then after
// each target's own, and a layer's transform (its size and position) given to other layers:
// the core plans those pastes. Nothing of it goes to the system clipboard.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

namespace layerclip {

// Keeps the layer and its source as the snapshot has them; false with the reason when the layer
// or its source is gone or it shows a nested scene (what was held stays).
bool copyLayer(CoreClient& client, const QString& itemId, QString* error = nullptr);
bool hasCopiedLayer();
QString copiedName();
// A camera or capture card: it can be open only once, so never pasted as a separate copy.
bool copiedIsDevice();
// The way to paste when the user chooses none: the last paste's, linked for a device.
int pasteMode();
// The source a linked or mirrored paste shows: the copied one, else one of its name and kind.
QString liveSourceId(const CoreClient& client);
// "<base> <n>" with the first n from the wanted name's own number plus one (or 2) that no
// source or scene bears, in any letter case.
QString numberedName(const CoreClient& client, const QString& wanted);
// Adds the layer at `index` of the scene's items on `canvas`; the new layer's id, or empty with
// `message` saying why when nothing was pasted (it is left alone when the core refused).
QString pasteLayers(CoreClient& client, const QString& sceneId, const QJsonValue& canvas, int index,
                    int mode, QString* message = nullptr);

// Forgets every copy: the layer, the way of the last paste, the filters' owner and the transform.
void forget();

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
