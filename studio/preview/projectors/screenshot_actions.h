#pragma once
// The screenshot entries the context menus share. Every entry reaches the main window through
// one process-wide handler, which takes the screenshot through the core and reports it; while
// no handler is set the entries are disabled.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QWidget;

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
// The builder of a screenshot's hotkey entry (menu, client, target, label, rule name, parent):
// the window hands it over, since its dialog and its rules live outside the menus' reach.
using HotkeyEntryBuilder = std::function<void(QMenu*, CoreClient&, const QJsonObject&,
                                              const QString&, const QString&, QWidget*)>;
// Replaces the builder; an empty function clears it.
void setHotkeyEntryBuilder(HotkeyEntryBuilder builder);
// The entry that sets `target`'s hotkey ("label…", or "label (keys)…"), icon "keyboard"; nothing
// while no builder is set.
void addHotkeyEntry(QMenu* menu, CoreClient& client, const QJsonObject& target,
                    const QString& label, const QString& ruleName, QWidget* parent);
// "Screenshot" (the program), then in studio mode, when asked for, "Screenshot preview", then the
// program's hotkey entry.
void addMenuItems(QMenu* menu, CoreClient& client, QWidget* parent, bool withPreview);

// What the user is told of the saved files: "Saved <file>" for one, a count for more.
QString savedText(const QStringList& paths);

}  // namespace screenshots
}  // namespace tandra
