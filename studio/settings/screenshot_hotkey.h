#pragma once
// A screenshot's hotkey is an automation of the collection whose only step takes the screenshot:
// finding it for a target, making a new one, the menu entry that shows its hotkey, and setting
// the hotkey (one undoable edit). Until the automation editor is in the front end, the hotkey is
// set in a small dialog of its own that edits only the hotkey of the rule; the window installs the
// automation editor in its place.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QKeySequenceEdit;
class QMenu;

namespace tandra {

class CoreClient;

namespace screenshots {

// The automation that screenshots `target`: the first with a hotkey, else the first; empty when
// none. A step {"kind": "label", "action": ...} counts as its action.
QJsonObject findRule(const QJsonArray& rules, const QJsonObject& target);
// {"name", "enabled": true, "trigger": manual, one screenshot step, "concurrency": "queue"}.
QJsonObject newRule(const QJsonObject& target, const QString& name);
// "%1…", or "%1 (%2)…" with the hotkey.
QString hotkeyActionText(const QString& label, const QString& hotkey);
// Opens the rule (no "id" for a new one) in the automation editor with its hotkey field focused,
// modal on `parent`, and sends what was saved; false when cancelled or refused. The editor lives
// above this library, so the window installs it; until then the small dialog below stands in.
using RuleEditor = std::function<bool(CoreClient& client, const QJsonObject& rule, QWidget* parent)>;
void setRuleEditor(RuleEditor editor);
// Finds or makes the target's automation, lets the user set its hotkey and sends it as
// "New automation" or "Edit automation". False when cancelled or refused.
bool setHotkey(CoreClient& client, const QJsonObject& target, const QString& name,
               QWidget* parent);
// The menu entry that runs `setHotkey`, its text naming the current hotkey.
void addHotkeyAction(QMenu* menu, CoreClient& client, const QJsonObject& target,
                     const QString& label, const QString& ruleName, QWidget* parent);

}  // namespace screenshots

class ScreenshotHotkeyDialog : public QDialog {
    Q_OBJECT

  public:
    ScreenshotHotkeyDialog(const QJsonObject& rule, QWidget* parent = nullptr);

    // The rule with the hotkey as typed (none: the hotkey is taken out).
    QJsonObject rule() const;
    QKeySequenceEdit* hotkeyEdit() const { return edit_; }

  private:
    QJsonObject rule_;
    QKeySequenceEdit* edit_ = nullptr;
};

}  // namespace tandra
