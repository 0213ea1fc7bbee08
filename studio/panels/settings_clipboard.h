#pragma once
// The source settings clipboard: a source's own settings (what makes it itself, such as what it
// follows, its device, file or words, stays with it) copied for the process and onto the system
// clipboard, pasted onto sources of the same kind as one undoable batch the core plans.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

namespace settingsclip {

// The settings the clipboard holds: the system clipboard's, else the ones kept.
QJsonObject copiedSettings();
// Their source's "type_id"; empty when nothing is held.
QString copiedTypeId();
// Copies the source's settings; false with the core's reason when it can't.
bool copy(CoreClient& client, const QString& sourceId, QString* error = nullptr);
// Pastes onto those sources of the copied kind in one batch; the status for the user, empty
// when nothing was copied or nothing was sent.
QString paste(CoreClient& client, const QStringList& sourceIds);
// What a paste plan's report says.
QString pasteStatus(const QJsonObject& report);
// The distinct sources the layers show, in the layers' order; layers without one add nothing.
QStringList sourcesOfLayers(const CoreClient& client, const QStringList& itemIds);

// Forgets what was copied, on the system clipboard too.
void forget();

}  // namespace settingsclip
}  // namespace tandra
