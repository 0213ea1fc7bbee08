// What lies where on the preview: the handles of the selection, the layers under a point or in
// a rectangle, and which layers can be cropped or keep their aspect.

#include <QPainterPath>
#include <QSettings>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/core_client.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {

using namespace layeredit;

namespace {

constexpr int kDeepestLevels = 16;

int& clickThroughCache() {
    static int cached = -1;  // not read yet
    return cached;
}

}  // namespace

bool PreviewWidget::clickThroughLocked() {
    int& cached = clickThroughCache();
    if (cached < 0) {
        cached =
            QSettings().value(QStringLiteral("preview/clickThroughLocked"), true).toBool() ? 1 : 0;
    }
    return cached == 1;
}

void PreviewWidget::setClickThroughLocked(bool on) {
    QSettings().setValue(QStringLiteral("preview/clickThroughLocked"), on);
    clickThroughCache() = on ? 1 : 0;
}

bool PreviewWidget::isPickable(const QJsonObject& item) {
    return !(locked(item) && clickThroughLocked());
}

bool PreviewWidget::canCrop(const QJsonObject& item) const {
    if (item.isEmpty() || locked(item) || fullCanvas(item)) {
        return false;
    }
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString() == "scene"
                             ? QStringLiteral("scene")
                             : core_.readers()
                                   .source(content.value("source").toString())
                                   .value("type_id")
                                   .toString();
    static const QStringList kinds = {"scene",           "tandra.image",         "tandra.spout",
                                      "tandra.ndi",      "tandra.camera",        "tandra.media",
                                      "tandra.chat",     "tandra.mirror",        "tandra.dynamic",
                                      "tandra.switcher", "tandra.input_overlay", "tandra.browser"};
    return kinds.contains(kind);
}

bool PreviewWidget::keepsAspect(const QJsonObject& item) const {
    const QJsonValue own = item.value("keep_aspect");
    if (own.isBool()) {
        return own.toBool();
    }
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() == "scene") {
        return true;
    }
    const QString kind =
        core_.readers().source(content.value("source").toString()).value("type_id").toString();
    static const QStringList kinds = {
        "tandra.image",           "tandra.slideshow",      "tandra.media",        "tandra.camera",
        "tandra.display_capture", "tandra.window_capture", "tandra.game_capture", "tandra.browser",
        "tandra.spout",           "tandra.mirror",         "tandra.dynamic",      "tandra.switcher",
        "tandra.input_overlay"};
    return kinds.contains(kind) || kind.startsWith("obs.") || kind.startsWith("plugin.");
}

void PreviewWidget::setCropMode(bool on) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    const bool wanted =
        on && selectedLayer(editedScene(), &item, &size, &toWidget) && canCrop(item);
    if (wanted == cropMode_) {
        return;
    }
    cropMode_ = wanted;
    if (toolbar_) {
        if (auto* button = toolbar_->findChild<QToolButton*>(QStringLiteral("CropButton"))) {
            const QSignalBlocker quiet(button);
            button->setChecked(cropMode_);
        }
    }
    if (cropMode_) {
        setFocus(Qt::OtherFocusReason);
    }
    update();
    scheduleOverlay();
}

int PreviewWidget::resizeHandleAt(const QPointF& pos) const {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedHere().isEmpty() || !selectedLayer(editedScene(), &item, &size, &toWidget) ||
        locked(item) || fullCanvas(item) ||
        item.value("content").toObject().value("kind").toString() == "divider") {
        return -1;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return -1;
    }
    const QPolygonF outline = outlineOf(p, toWidget);
    for (int i = 0; i < 4; ++i) {
        if (QLineF(outline[i], pos).length() <= 8) {
            return i;
        }
    }
    for (int j = 0; j < 4; ++j) {
        if (QLineF((outline[j] + outline[(j + 1) % 4]) / 2, pos).length() <= 8) {
            return 4 + j;
        }
    }
    return -1;
}

int PreviewWidget::cropHandleAt(const QPointF& pos) const {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!cropMode_ || !selectedLayer(editedScene(), &item, &size, &toWidget) || !canCrop(item)) {
        return 0;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return 0;
    }
    const QPolygonF outline = outlineOf(p, toWidget);
    for (const int code : {3, 6, 12, 9, 2, 4, 8, 1}) {
        if (QLineF(cropHandlePoint(outline, code), pos).length() <= 12) {
            return code;
        }
    }
    return 0;
}

QStringList PreviewWidget::itemsInRect(const QRectF& rect) const {
    QStringList ids;
    const QJsonArray items = editSpaceItems();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        // A layer covering the whole canvas is where a band starts, as empty canvas is.
        if (!item.value("visible").toBool(true) || !isPictureItem(item) || coversCanvas(item)) {
            continue;
        }
        QPainterPath outline;
        outline.addPolygon(itemPolygon(item));
        outline.closeSubpath();
        if (outline.intersects(rect)) {
            ids << item.value("id").toString();
        }
    }
    return ids;
}

QString PreviewWidget::pickAt(const QPointF& pos, bool alt, QStringList* path) const {
    QStringList through;
    QString picked;
    const QStringList active = activePath();
    if (!active.isEmpty()) {
        // Beside the selected nested layer first: the layers of the scene that holds it.
        const QJsonArray items = editSpaceItems();
        const QSizeF size = editSpaceSize();
        const QTransform toWidget = canvasToWidget();
        for (int i = static_cast<int>(items.size()) - 1; i >= 0 && picked.isEmpty(); --i) {
            const QJsonObject item = items.at(i).toObject();
            if (item.value("visible").toBool(true) && isPictureItem(item) && isPickable(item) &&
                itemHit(item, size, toWidget, pos, 0) &&
                clipHit(items, i, size, toWidget, pos, 0)) {
                through = active;
                picked = deepestItemAt(item, size, toWidget, pos, alt, through);
            }
        }
    }
    if (picked.isEmpty()) {
        through.clear();
        const QString hit = topItemAt(pos);
        for (const QJsonValue& value : shownItems()) {
            if (!hit.isEmpty() && value.toObject().value("id").toString() == hit) {
                picked = deepestItemAt(value.toObject(), geometry_.sceneSize(editedScene()),
                                       canvasTransform(), pos, alt, through);
            }
        }
    }
    if (path) {
        *path = through;
    }
    return picked;
}

void PreviewWidget::setExpandedItems(const QSet<QString>& ids) {
    openedGroups_ = ids;
}

QString PreviewWidget::deepestItemAt(const QJsonObject& item, QSizeF size,
                                     const QTransform& toWidget, const QPointF& pos,
                                     bool alwaysDeep, QStringList& path) const {
    const QString id = item.value("id").toString();
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() != "scene" ||
        (!alwaysDeep && !openedGroups_.contains(id)) || path.size() >= kDeepestLevels) {
        return id;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return id;
    }
    const QString scene = content.value("scene").toString();
    const QSizeF innerSize = geometry_.frameSize(scene);
    const QTransform inner = geometry_.nestedContentTransform(item, size) * p.transform * toWidget;
    const QJsonArray children = geometry_.layoutItems(scene);
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
        const QJsonObject child = children.at(i).toObject();
        if (child.value("visible").toBool(true) && isPictureItem(child) && isPickable(child) &&
            itemHit(child, innerSize, inner, pos, 0) &&
            clipHit(children, i, innerSize, inner, pos, 0)) {
            path.append(id);
            return deepestItemAt(child, innerSize, inner, pos, alwaysDeep, path);
        }
    }
    return id;
}

bool PreviewWidget::itemHit(const QJsonObject& item, QSizeF size, const QTransform& toWidget,
                            const QPointF& pos, int depth) const {
    if (depth > kDeepestLevels) {
        return false;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return false;
    }
    const QTransform map = p.transform * toWidget;
    if (!map.map(QPolygonF(p.sourceRect)).containsPoint(pos, Qt::OddEvenFill)) {
        return false;
    }
    const QJsonObject look = item.value("look").toObject();
    if (!look.isEmpty()) {
        // The look's radii are reference pixels of the space the layer lies in.
        const double px = geometry_.referenceHeight() * size.height();
        const QRectF pixels(0, 0, p.contentSize.width() * px, p.contentSize.height() * px);
        const QTransform fromPixels = QTransform::fromScale(1 / px, 1 / px) * map;
        if (!fromPixels.map(lookShapePath(pixels, look, 1)).contains(pos)) {
            return false;
        }
    }
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() != "scene") {
        return true;
    }
    // A scene layer is hit only where one of its own layers lies.
    const QString scene = content.value("scene").toString();
    const QSizeF innerSize = geometry_.frameSize(scene);
    const QTransform inner = geometry_.nestedContentTransform(item, size) * map;
    const QJsonArray children = geometry_.layoutItems(scene);
    for (const QJsonValue& value : children) {
        const QJsonObject child = value.toObject();
        if (child.value("visible").toBool(true) && isPictureItem(child) &&
            itemHit(child, innerSize, inner, pos, depth + 1)) {
            return true;
        }
    }
    return false;
}

bool PreviewWidget::clipHit(const QJsonArray& items, int index, QSizeF size,
                            const QTransform& toWidget, const QPointF& pos, int depth) const {
    if (!clippedToBelow(items, index)) {
        return true;
    }
    const QJsonObject base = items.at(clipBase(items, index)).toObject();
    return base.value("visible").toBool(true) && itemHit(base, size, toWidget, pos, depth);
}

QStringList PreviewWidget::activePath() const {
    if (selectedPath_.isEmpty() ||
        !geometry_.itemTransform(editedScene(), selectedPath_, nullptr, nullptr, nullptr)) {
        return {};
    }
    return selectedPath_;
}

QTransform PreviewWidget::canvasToWidget() const {
    QTransform inner;
    geometry_.itemTransform(editedScene(), activePath(), nullptr, &inner, nullptr);
    return inner * canvasTransform();
}

QSizeF PreviewWidget::editSpaceSize() const {
    QSizeF size = geometry_.sceneSize(editedScene());
    geometry_.itemTransform(editedScene(), activePath(), &size, nullptr, nullptr);
    return size;
}

QJsonArray PreviewWidget::editSpaceItems() const {
    const QStringList path = activePath();
    if (path.isEmpty()) {
        return shownItems();
    }
    QString scene = editedScene();
    geometry_.itemTransform(editedScene(), path, nullptr, nullptr, &scene);
    return geometry_.layoutItems(scene);
}

QRectF PreviewWidget::selectionBounds() const {
    QRectF bounds;
    for (const QString& id : selectedHere()) {
        const QJsonObject item = editedItem(id);
        if (item.isEmpty() ||
            item.value("content").toObject().value("kind").toString() == "divider") {
            continue;
        }
        bounds = bounds.united(itemPolygon(item).boundingRect());
    }
    return bounds;
}

int PreviewWidget::groupHandleAt(const QPointF& pos) const {
    if (movableSelection().size() < 2) {
        return -1;
    }
    const QRectF group = selectionBounds();
    const QPointF corners[] = {group.topLeft(), group.topRight(), group.bottomRight(),
                               group.bottomLeft()};
    for (int i = 0; i < 4; ++i) {
        if (QLineF(corners[i], pos).length() <= 8) {
            return i;
        }
    }
    return -1;
}

QString PreviewWidget::nextItemBelowAt(const QPointF& pos) const {
    QStringList under;
    const QJsonArray items = editSpaceItems();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        if (item.value("visible").toBool(true) && isPictureItem(item) && isPickable(item) &&
            itemPolygon(item).containsPoint(pos, Qt::OddEvenFill)) {
            under << item.value("id").toString();
        }
    }
    const qsizetype at = under.indexOf(selectedItem_);
    if (at < 0 || under.size() < 2) {
        return {};
    }
    return under.at((at + 1) % under.size());
}

bool PreviewWidget::coversCanvas(const QJsonObject& item) const {
    if (item.isEmpty() || locked(item) || fullCanvas(item)) {
        return true;
    }
    const QPolygonF outline = itemPolygon(item);
    const QRectF canvas = canvasRect().adjusted(1, 1, -1, -1);
    for (const QPointF& corner :
         {canvas.topLeft(), canvas.topRight(), canvas.bottomRight(), canvas.bottomLeft()}) {
        if (!outline.containsPoint(corner, Qt::OddEvenFill)) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra
