#pragma once
// A timer action as a ready-made automation rule: a hotkey that starts or pauses, resets, adds or
// takes off time, or a channel point redemption that adds time. The rule is proposed in the
// automation editor and created only when the user accepts it there.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tandra {

class CoreClient;

namespace timers {

// The rule proposed for the action: "<source name>: <action words>", a manual (hotkey) or a
// redemption trigger, one timer step and queued runs.
QJsonObject proposedRule(const CoreClient& client, const QString& sourceId, const QString& op,
                         qint64 ms, bool redemption);

// Opens the automation editor on a proposed rule (the hotkey field focused when asked) and gives
// the rule the user accepted, or nothing when cancelled.
using AutomationEditorRun = std::function<std::optional<QJsonObject>(
    const QJsonObject& proposed, bool focusHotkey, QWidget* parent)>;
// The window sets the editor once it has one; until then a proposal says it cannot be edited.
void setAutomationEditor(AutomationEditorRun run);

// Proposes the rule, lets the user complete it in the editor and creates what was accepted.
void makeAutomation(CoreClient& client, const QString& sourceId, const QString& op, qint64 ms,
                    bool redemption, QWidget* parent);

}  // namespace timers
}  // namespace tandra
