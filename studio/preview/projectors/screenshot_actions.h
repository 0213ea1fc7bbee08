#pragma once
// The screenshot entries the context menus share. Every entry reaches the main window through
// one process-wide handler, which takes the screenshot through the core and reports it; while
// no handler is set the entries are disabled.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace tandra {

class CoreClient;

namespace screenshots {

QJsonObject programTarget();
QJsonObject sceneTarget(const QString& sceneId);
QJsonObject sourceTarget(const QString& sourceId);

// Replaces the handler; an empty function clears it.
void setHandler(std::function<void(const QJsonObject&)> handler);
bool available();
// Hands the target to the handler; nothing without one.
void take(const QJsonObject& target);
// A source of this type has a picture to take (audio sources have none).
bool hasPicture(const QString& typeId);

// An entry that takes a screenshot of `target`, enabled while a handler is set.
void addAction(QMenu* menu, const QJsonObject& target, const QString& text);
// "Screenshot" (the program), then in studio mode, when asked for, "Screenshot preview".
void addMenuItems(QMenu* menu, const CoreClient& client, bool withPreview);

// What the user is told of the saved files: "Saved <file>" for one, a count for more.
QString savedText(const QStringList& paths);

}  // namespace screenshots
}  // namespace tandra
