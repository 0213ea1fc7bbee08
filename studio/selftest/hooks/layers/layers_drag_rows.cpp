#include "selftest/hooks/layers/layers_drag_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>

#include "core/state_readers.h"
#include "panels/layers_panel.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra::selftest {
namespace {
namespace drag_rows {

constexpr int kDeepestNesting = 16;
constexpr int kEditedCanvas = 0;
constexpr int kShortId = 6;

void appendRows(const StateReaders& state, const QString& scene, const QSet<QString>& open, int depth,
                QStringList& rows) {
    const QJsonArray items = state.editItems(scene);
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        const QString id = item.value("id").toString();
        rows << id;
        const QJsonObject content = item.value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("scene") && open.contains(id) &&
            depth < kDeepestNesting) {
            appendRows(state, content.value("scene").toString(), open, depth + 1, rows);
        }
    }
}

QStringList rowIds(const QListWidget* list, bool pickedOnly) {
    QStringList ids;
    if (list == nullptr) {
        return ids;
    }
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (!pickedOnly || item->isSelected()) {
            ids << item->data(LayersPanel::kIdRole).toString();
        }
    }
    return ids;
}

}  // namespace drag_rows
}  // namespace

QStringList expectedLayerRows(const StateReaders& state, const QString& scene, const QSet<QString>& open) {
    QStringList rows;
    drag_rows::appendRows(state, scene, open, 0, rows);
    return rows;
}

QStringList shownLayerRows(const QListWidget* list) {
    return drag_rows::rowIds(list, false);
}

QStringList pickedLayerRows(const QListWidget* list) {
    return drag_rows::rowIds(list, true);
}

QString layerLabel(const StateReaders& state, const QString& layerId) {
    for (const QString& scene : state.sceneOrder()) {
        for (const QJsonValue& value : state.editItems(scene)) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() != layerId) {
                continue;
            }
            const QJsonObject content = item.value("content").toObject();
            const bool nested = content.value("kind").toString() == QLatin1String("scene");
            return state.displayName(content.value(nested ? "scene" : "source").toString());
        }
    }
    return QStringLiteral("?") + layerId.left(drag_rows::kShortId);
}

QString layerLabels(const StateReaders& state, const QStringList& layerIds) {
    QStringList labels;
    for (const QString& id : layerIds) {
        labels << layerLabel(state, id);
    }
    return labels.join(QStringLiteral(", "));
}

QString holderScene(const StateReaders& state, const QString& top, const QString& layerId) {
    const SceneGeometry geometry(state, drag_rows::kEditedCanvas);
    QString scene;
    return geometry.pathTo(top, layerId, nullptr, &scene, nullptr) ? scene : QString();
}

RowsVerdict compareLayerRows(const StateReaders& state, const QStringList& shown, const QStringList& expected) {
    RowsVerdict verdict;
    verdict.shown = static_cast<int>(shown.size());
    verdict.expected = static_cast<int>(expected.size());
    for (const QString& id : expected) {
        if (!shown.contains(id)) {
            verdict.missing << layerLabel(state, id);
        }
    }
    for (const QString& id : shown) {
        if (!expected.contains(id)) {
            verdict.extra << layerLabel(state, id);
        }
    }
    if (verdict.missing.isEmpty() && verdict.extra.isEmpty() && shown != expected) {
        verdict.problems << QStringLiteral("rows out of the model's order");
    }
    return verdict;
}

QString layersDragLine(const QString& label, const RowsVerdict& verdict) {
    QString line = QStringLiteral("layers-drag: %1 | %2 | rows %3 of %4")
                       .arg(label, verdict.passed() ? QStringLiteral("ok") : QStringLiteral("FAILED"))
                       .arg(verdict.shown)
                       .arg(verdict.expected);
    if (!verdict.missing.isEmpty()) {
        line += QStringLiteral(" | missing: ") + verdict.missing.join(QStringLiteral(", "));
    }
    if (!verdict.extra.isEmpty()) {
        line += QStringLiteral(" | extra: ") + verdict.extra.join(QStringLiteral(", "));
    }
    if (!verdict.problems.isEmpty()) {
        line += QStringLiteral(" | ") + verdict.problems.join(QStringLiteral("; "));
    }
    return line;
}

QString layersDragPictureName(int counter) {
    return QStringLiteral("%1.png").arg(counter, 2, 10, QLatin1Char('0'));
}

}  // namespace tandra::selftest
