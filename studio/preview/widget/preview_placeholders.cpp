// Which layers of the shown scene the preview cannot draw itself: over the renderer's picture
// they get a placeholder (a labelled card) until the renderer shows them.

#include <QApplication>
#include <QPainter>
#include <QSettings>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

constexpr int kMarkDepth = 16;
int labelsCache = -1;  // "preview/placeholderLabels" not read yet

}  // namespace

bool PreviewWidget::drawnHere(const QString& typeId) {
    return drawnTypeHere(typeId);
}

bool PreviewWidget::placeholderLabels() {
    if (labelsCache < 0) {
        labelsCache =
            QSettings().value(QStringLiteral("preview/placeholderLabels"), false).toBool() ? 1 : 0;
    }
    return labelsCache == 1;
}

void PreviewWidget::setPlaceholderLabels(bool on) {
    labelsCache = on ? 1 : 0;
    QSettings().setValue(QStringLiteral("preview/placeholderLabels"), on);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* preview = qobject_cast<PreviewWidget*>(widget)) {
            preview->update();
            preview->scheduleOverlay();
        }
    }
}

bool PreviewWidget::needsPlaceholders() {
    const QString scene = editedScene();
    const QString key = scene + geometry_.canvas().value("id").toString();
    if (!placeholdersStale_ && key == placeholdersKey_) {
        return placeholdersCached_;
    }
    placeholdersStale_ = false;
    placeholdersKey_ = key;
    placeholderItems_.clear();
    placeholdersCached_ = markPlaceholders(scene, 0);
    return placeholdersCached_;
}

bool PreviewWidget::markPlaceholders(const QString& sceneId, int depth) {
    if (depth > kMarkDepth) {
        return false;
    }
    bool result = false;
    // Every layer is looked at: each one that needs a placeholder is marked.
    for (const QJsonValue& value : geometry_.layoutItems(sceneId)) {
        const QJsonObject item = value.toObject();
        if (!isPictureItem(item) || !item.value("visible").toBool(true)) {
            continue;
        }
        const QJsonObject content = item.value("content").toObject();
        bool needs = false;
        if (content.value("kind").toString() == "scene") {
            needs = markPlaceholders(content.value("scene").toString(), depth + 1);
        } else {
            // A mirror or switcher needs what the source it shows needs.
            const QJsonObject own = core_.readers().source(content.value("source").toString());
            const QJsonObject shown = resolveShownSource(core_.readers(), own);
            needs = !drawnHere((shown.isEmpty() ? own : shown).value("type_id").toString());
        }
        if (needs) {
            placeholderItems_.insert(item.value("id").toString());
            result = true;
        }
    }
    return result;
}

void PreviewWidget::drawPlaceholders(QPainter& painter, const QString& sceneId) {
    if (needsVerticalLayout() || !needsPlaceholders()) {
        return;
    }
    painter.save();
    painter.setClipRect(canvasRect());
    painter.setTransform(canvasTransform());
    placeholdersOnly_ = true;
    drawScene(painter, sceneId, 0, geometry_.sceneSize(sceneId));
    placeholdersOnly_ = false;
    painter.restore();
}

}  // namespace tandra
