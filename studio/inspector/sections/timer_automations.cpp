#include "inspector/sections/timer_automations.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QWidget>

#include "core/core_client.h"
#include "widgets/duration_text.h"

namespace tandra::timers {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

AutomationEditorRun& editor() {
    static AutomationEditorRun run;
    return run;
}

bool carriesAmount(const QString& op) {
    return op == QLatin1String("add") || op == QLatin1String("remove") ||
           op == QLatin1String("set");
}

QString actionWords(const QString& op, qint64 ms) {
    if (op == QLatin1String("add")) {
        return tr("add %1").arg(durationText(ms));
    }
    if (op == QLatin1String("remove")) {
        return tr("take off %1").arg(durationText(ms));
    }
    if (op == QLatin1String("set")) {
        return tr("set to %1").arg(durationText(ms));
    }
    if (op == QLatin1String("start")) {
        return tr("start");
    }
    if (op == QLatin1String("pause")) {
        return tr("pause");
    }
    if (op == QLatin1String("reset")) {
        return tr("reset");
    }
    return tr("start or pause");
}

}  // namespace

QJsonObject proposedRule(const CoreClient& client, const QString& sourceId, const QString& op,
                         qint64 ms, bool redemption) {
    QJsonObject step{{"kind", "timer"}, {"source", sourceId}, {"op", op}};
    if (carriesAmount(op)) {
        step.insert("ms", ms);
    }
    const QJsonObject trigger =
        redemption ? QJsonObject{{"kind", "chat"}, {"event", "redemption"}, {"platform", "orbisk"}}
                   : QJsonObject{{"kind", "manual"}};
    return {{QStringLiteral("name"),
             tr("%1: %2").arg(client.readers().displayName(sourceId), actionWords(op, ms))},
            {"enabled", true},
            {"trigger", trigger},
            {"steps", QJsonArray{step}},
            {"concurrency", "queue"}};
}

void setAutomationEditor(AutomationEditorRun run) {
    editor() = std::move(run);
}

void makeAutomation(CoreClient& client, const QString& sourceId, const QString& op, qint64 ms,
                    bool redemption, QWidget* parent) {
    const QJsonObject proposed = proposedRule(client, sourceId, op, ms, redemption);
    if (!editor()) {
        emit client.notice(
            tr("Automations can't be edited here yet: the automation editor is "
               "not available."));
        return;
    }
    // The editor's own loop may see the section rebuilt: the parent is held by a guard.
    const QPointer<QWidget> asker = parent;
    const std::optional<QJsonObject> accepted =
        editor()(proposed, !redemption, asker ? asker->window() : nullptr);
    if (!accepted) {
        return;
    }
    // The core takes a rule only with an id of its own.
    QJsonObject rule = *accepted;
    if (rule.value("id").toString().isEmpty()) {
        rule.insert("id", CoreClient::newId());
    }
    client.transact(tr("New automation"),
                    QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}}, {});
}

}  // namespace tandra::timers
