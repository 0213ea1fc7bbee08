#pragma once
// The layer menu's copy and paste entries for a source's settings and a layer's style: their
// labels, icons, shortcuts, enabled states and tooltips, computed when the menu is filled, and
// what each hands to its action. Every report goes out as a notice of the client.

#include <QString>
#include <QStringList>

class QMenu;
class QObject;

namespace tandra {

class CoreClient;

// "Copy settings" and "Paste settings" (onto the targets' sources of this source's kind, or
// this source alone when none is).
void addSettingsEntries(QMenu* menu, CoreClient& client, const QString& sourceId,
                        const QStringList& targets, QObject* context);
// The "Copy style" and "Paste style" submenus of the layer held by `sceneId`.
void addStyleMenus(QMenu* menu, CoreClient& client, const QString& itemId, const QString& sceneId,
                   QObject* context);
// Copies those style parts of the layer and says so.
void copyLayerStyle(CoreClient& client, const QString& itemId, const QStringList& parts);
// Pastes everything copied onto every layer of the scene but its dividers, and says so.
void pasteStyleToScene(CoreClient& client, const QString& sceneId);

}  // namespace tandra
