#pragma once
// The layer style clipboard: a layer's look (border, corners, effects, crop, size and position,
// opacity and blend, show and hide transitions) copied whole or part by part, kept for the
// process and put on the system clipboard; pasted onto layers as one undoable batch the core
// plans. The style the system clipboard holds wins over the one kept, so a copy made in another
// window of the studio pastes here too.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

namespace style {

// The parts "All style" copies: everything but size and position.
QStringList allParts();
// The parts in menu order with their labels.
QList<QPair<QString, QString>> partTable();
// A part's label; the key itself for an unknown one.
QString partLabel(const QString& key);
// The parts the clipboard holds, in table order: "border" for a border copied with its colours,
// "border_shape" for one without.
QStringList copiedParts();
// The style the clipboard holds: the system clipboard's, else the one kept.
QJsonObject copied();
// Copies those parts of the layer's style; false with the core's reason when nothing could be
// copied (the clipboard keeps what it held).
bool copy(CoreClient& client, const QString& itemId, const QStringList& parts,
          QString* error = nullptr);
// The copied style restricted to those parts (all of it for an empty list).
QJsonObject restrictedTo(const QJsonObject& style, const QStringList& parts);
// Pastes the copied parts (every one for an empty list) onto the layers in one batch; the
// status for the user, empty when nothing was copied, there are no layers or the batch failed.
QString paste(CoreClient& client, const QStringList& itemIds, const QStringList& parts);
// What a paste plan's report says, for the part (or "style") named.
QString pasteStatus(const QJsonObject& report, const QString& what);

// Forgets what was copied, on the system clipboard too.
void forget();

}  // namespace style
}  // namespace tandra
