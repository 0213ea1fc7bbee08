#include "panels/scene_batches.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "core/state_readers.h"
#include "sources/source_names.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ScenesPanel", text);
}

// The place in the scene list just after `id` (dividers count), or -1 at the end.
int placeAfter(const StateReaders& state, const QString& id) {
    const int at = static_cast<int>(state.sceneOrder().indexOf(id));
    return at < 0 ? -1 : at + 1;
}

}  // namespace

Batch addSceneBatch(const StateReaders& state, const QString& sceneId, const QString& afterId) {
    QJsonObject command{
        {"cmd", "create_scene"}, {"id", sceneId}, {"name", uniqueName(state, tr("Scene"))}};
    if (const int at = placeAfter(state, afterId); at >= 0) {
        command.insert("index", at);
    }
    // The new scene goes on air in the same step.
    return {tr("Add scene"),
            {command, QJsonObject{{"cmd", "set_program"},
                                  {"canvas", state.mainCanvas().value("id")},
                                  {"scene", sceneId}}}};
}

Batch duplicateSceneBatch(const StateReaders& state, const QString& sceneId, const QString& newId) {
    if (state.scene(sceneId).isEmpty()) {
        return {};
    }
    QJsonObject command{{"cmd", "duplicate_scene"},
                        {"scene", sceneId},
                        {"id", newId},
                        {"name", copyName(state, state.displayName(sceneId))}};
    if (const int at = placeAfter(state, sceneId); at >= 0) {
        command.insert("index", at);
    }
    return {tr("Duplicate %1").arg(state.displayName(sceneId)), {command}};
}

QString copyName(const StateReaders& state, const QString& base) {
    QSet<QString> taken;
    for (const char* kind : {"sources", "scenes"}) {
        for (const QJsonValue& node : state.collection().value(QLatin1String(kind)).toArray()) {
            taken.insert(node.toObject().value("name").toString().toCaseFolded());
        }
    }
    static const QRegularExpression copied(QStringLiteral(R"(^(.*) \(copy(?: (\d+))?\)$)"));
    const QString trimmed = base.trimmed();
    const QRegularExpressionMatch match = copied.match(trimmed);
    QString stem = trimmed;
    qint64 n = 1;
    if (match.hasMatch() && !match.captured(1).trimmed().isEmpty()) {
        stem = match.captured(1);
        n = 2;
        if (match.hasCaptured(2)) {
            bool ok = false;
            const int number = match.captured(2).toInt(&ok);
            n = (ok ? number : 0) + qint64{1};
        }
    }
    for (;; ++n) {
        const QString candidate =
            n == 1 ? tr("%1 (copy)").arg(stem) : tr("%1 (copy %2)").arg(stem).arg(n);
        if (!taken.contains(candidate.toCaseFolded())) {
            return candidate;
        }
    }
}

int placementCount(const StateReaders& state, const QString& sceneId) {
    int count = 0;
    for (const QJsonValue& value : state.collection().value("scenes").toArray()) {
        const QJsonObject layouts = value.toObject().value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& item : layout->toObject().value("items").toArray()) {
                const QJsonObject content = item.toObject().value("content").toObject();
                if (content.value("kind").toString() == QLatin1String("scene") &&
                    content.value("scene").toString() == sceneId) {
                    ++count;
                }
            }
        }
    }
    return count;
}

QString deleteSceneQuestion(const QString& name, int placements) {
    QString text = tr("Delete the scene \"%1\"?").arg(name);
    if (placements == 1) {
        text += QStringLiteral("\n\n") +
                tr("It's placed inside another scene once; that placement is removed too.");
    } else if (placements > 1) {
        text += QStringLiteral("\n\n") +
                tr("It's placed inside other scenes %1 times; those placements are removed too.")
                    .arg(placements);
    }
    return text + QStringLiteral("\n\n") +
           tr("Sources that nothing else uses (no other scene, automation or detector) are "
              "deleted with it. You can undo this.");
}

Batch sceneMoveBatch(const QStringList& order, const QString& sceneId, const QString& targetId,
                     int where) {
    const int from = static_cast<int>(order.indexOf(sceneId));
    if (from < 0 || sceneId == targetId) {
        return {};
    }
    QStringList rest = order;
    rest.removeAt(from);
    int to = static_cast<int>(rest.size());
    if (where == 1 || where == 2) {
        const int target = static_cast<int>(rest.indexOf(targetId));
        if (target < 0) {
            return {};
        }
        to = where == 1 ? target : target + 1;
    } else if (where != 3) {
        return {};
    }
    if (to == from) {
        return {};
    }
    return {tr("Reorder scenes"),
            {QJsonObject{{"cmd", "move_scene"}, {"scene", sceneId}, {"to_index", to}}}};
}

Batch deleteSceneBatch(const StateReaders& state, const QString& sceneId,
                       const QJsonObject& release) {
    if (state.scene(sceneId).isEmpty()) {
        return {};
    }
    Batch batch{tr("Delete %1").arg(state.displayName(sceneId)),
                {QJsonObject{{"cmd", "delete_node"}, {"id", sceneId}}}};
    if (!release.isEmpty()) {
        batch.commands.append(release);
    }
    return batch;
}

}  // namespace tandra
