#include "automation/model/step_check.h"

namespace tandra {
namespace {

// Present and, read as text, empty: a null, a number or an object counts as empty.
bool emptyKey(const QJsonObject& object, const char* key) {
    const QString name = QLatin1String(key);
    return object.contains(name) && object.value(name).toString().isEmpty();
}

bool emptyOrMissing(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString().isEmpty();
}

QJsonArray actionList(const QJsonObject& step) {
    return QJsonArray{step.value(QStringLiteral("action"))};
}

}  // namespace

void checkSteps(const QJsonArray& steps, bool& complete, bool& seenStep,
                const QString& triggerKind) {
    for (const QJsonValue& element : steps) {
        const QJsonObject step = element.toObject();
        const QString kind = step.value(QStringLiteral("kind")).toString();
        const QString op = step.value(QStringLiteral("op")).toString();
        seenStep = true;
        if (kind == QLatin1String("repeat") || kind == QLatin1String("while")) {
            checkSteps(step.value(QStringLiteral("steps")).toArray(), complete, seenStep,
                       triggerKind);
            continue;
        }
        if (kind == QLatin1String("for")) {
            checkSteps(actionList(step), complete, seenStep, triggerKind);
            continue;
        }
        if (kind == QLatin1String("if")) {
            const QJsonObject when = step.value(QStringLiteral("when")).toObject();
            for (const char* key : {"item", "filter", "scene", "source"}) {
                if (emptyKey(when, key)) {
                    complete = false;
                }
            }
            checkSteps(step.value(QStringLiteral("then")).toArray(), complete, seenStep,
                       triggerKind);
            checkSteps(step.value(QStringLiteral("otherwise")).toArray(), complete, seenStep,
                       triggerKind);
            continue;
        }
        const bool mirror = kind == QLatin1String("show_in_mirror");
        for (const char* key : {"item", "framing", "filter", "scene", "mirror", "source"}) {
            if (mirror && qstrcmp(key, "source") == 0) {
                continue;
            }
            if (emptyKey(step, key)) {
                complete = false;
            }
        }
        if ((kind == QLatin1String("set_variable") || kind == QLatin1String("assign")) &&
            emptyOrMissing(step, "name")) {
            complete = false;
        }
        if ((kind == QLatin1String("set_plugin_setting") ||
             kind == QLatin1String("trigger_plugin_action")) &&
            emptyOrMissing(step, "key")) {
            complete = false;
        }
        if (kind == QLatin1String("set_plugin_setting") && !step.contains(QStringLiteral("value")) &&
            !step.contains(QStringLiteral("switch"))) {
            complete = false;
        }
        if (kind == QLatin1String("clip_wall")) {
            if (op == QLatin1String("set_folder") && emptyOrMissing(step, "folder")) {
                complete = false;
            }
            if (emptyKey(step, "show")) {
                complete = false;
            }
        }
        if (kind == QLatin1String("label")) {
            checkSteps(actionList(step), complete, seenStep, triggerKind);
            continue;
        }
        if (kind == QLatin1String("freeze")) {
            const char* target = step.contains(QStringLiteral("node")) ? "node" : "wall";
            if (emptyOrMissing(step, target)) {
                complete = false;
            }
        }
        if (kind == QLatin1String("timer") &&
            (op == QLatin1String("add") || op == QLatin1String("remove")) &&
            step.value(QStringLiteral("ms")).toDouble() <= 0) {
            complete = false;
        }
        if (mirror && step.value(QStringLiteral("source")).isNull() &&
            triggerKind != QLatin1String("detect")) {
            complete = false;
        }
    }
}

bool triggerReferencesAvailable(const QJsonObject& trigger, const QSet<QString>& unavailableIds) {
    for (const char* key : {"item", "scene", "source", "detector"}) {
        const QString id = trigger.value(QLatin1String(key)).toString();
        if (!id.isEmpty() && unavailableIds.contains(id)) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra
