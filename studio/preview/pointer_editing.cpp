// The preview's pointer editing: with the left button the user selects layers (a click, a
// rubber band), moves and resizes the selected layer or moves a group, and crops a layer in crop
// mode. Each gesture reaches the core as undoable batches sent while it runs (at most one every
// 16 ms) and once more at its release, all under one coalescing key, so the whole gesture is
// one undo step.

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/core_client.h"
#include "preview/preview_widget.h"
#include "preview/radius_handles.h"
#include "preview/snapping.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kCommitMs = 16;
constexpr double kDeadZone = 3;
// The crop edges a resize handle stands for, by handle: corners, then edge midpoints.
constexpr std::array<int, 8> kCropCodeOfHandle = {3, 6, 12, 9, 2, 4, 8, 1};

QColor token(const char* name) {
    return ThemeManager::instance().color(QString::fromLatin1(name));
}

QPointF pairOf(const QJsonValue& value, QPointF fallback) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2) {
        return fallback;
    }
    return {pair.at(0).toDouble(fallback.x()), pair.at(1).toDouble(fallback.y())};
}

QJsonArray arrayOf(QPointF point) {
    return {point.x(), point.y()};
}

QJsonObject transformOf(const QJsonObject& item) {
    return item.value("placement").toObject().value("transform").toObject();
}

QJsonObject withTransform(QJsonObject item, const QJsonObject& transform) {
    QJsonObject placement = item.value("placement").toObject();
    placement.insert("transform", transform);
    item.insert("placement", placement);
    return item;
}

bool fullCanvas(const QJsonObject& item) {
    return item.value("placement").toObject().value("kind").toString() == "full_canvas";
}

bool locked(const QJsonObject& item) {
    return item.value("locked").toBool(false);
}

QPolygonF outlineOf(const LayerPlacement& p, const QTransform& toWidget) {
    return (p.transform * toWidget).map(QPolygonF(p.sourceRect)).mid(0, 4);
}

QPointF cropHandlePoint(const QPolygonF& outline, int code) {
    if (outline.size() < 4) {
        return {};
    }
    switch (code) {
        case 3:
            return outline[0];
        case 6:
            return outline[1];
        case 12:
            return outline[2];
        case 9:
            return outline[3];
        case 1:
            return (outline[0] + outline[3]) / 2;
        case 2:
            return (outline[0] + outline[1]) / 2;
        case 4:
            return (outline[1] + outline[2]) / 2;
        case 8:
            return (outline[2] + outline[3]) / 2;
        default:
            return {};
    }
}

// Half away from zero, as the crop values are stored.
int roundHalfAway(double value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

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

int PreviewWidget::handleAt(const QPointF& pos) const {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!multiSelectedHere().isEmpty() || !selectedLayer(editedScene(), &item, &size, &toWidget) ||
        locked(item) || fullCanvas(item)) {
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
    const QJsonArray items = geometry_.layoutItems(editedScene());
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        if (!item.value("visible").toBool(true) || !isPictureItem(item) || locked(item) ||
            fullCanvas(item)) {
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
    const QString hit = topItemAt(pos);
    QString picked = hit;
    if (alt && !hit.isEmpty()) {
        QJsonObject item = editedItem(hit);
        QSizeF size = geometry_.sceneSize(editedScene());
        QTransform toWidget = canvasTransform();
        // Down through scene layers while one of their layers lies under the pointer.
        while (through.size() < 16 &&
               item.value("content").toObject().value("kind").toString() == "scene") {
            const LayerPlacement outer = geometry_.placementTransform(item, size);
            if (!outer.valid) {
                break;
            }
            const QString nested = item.value("content").toObject().value("scene").toString();
            const QTransform inner =
                geometry_.nestedContentTransform(item, size) * outer.transform * toWidget;
            const QSizeF innerSize = geometry_.frameSize(nested);
            const QJsonArray children = geometry_.layoutItems(nested);
            QJsonObject found;
            for (qsizetype i = children.size() - 1; i >= 0 && found.isEmpty(); --i) {
                const QJsonObject child = children.at(i).toObject();
                if (!child.value("visible").toBool(true) || !isPictureItem(child) ||
                    locked(child)) {
                    continue;
                }
                const LayerPlacement p = geometry_.placementTransform(child, innerSize);
                if (p.valid && (p.transform * inner)
                                   .map(QPolygonF(p.sourceRect))
                                   .containsPoint(pos, Qt::OddEvenFill)) {
                    found = child;
                }
            }
            if (found.isEmpty()) {
                break;
            }
            through << item.value("id").toString();
            picked = found.value("id").toString();
            item = found;
            size = innerSize;
            toWidget = inner;
        }
    }
    if (path) {
        *path = through;
    }
    return picked;
}

int PreviewWidget::groupHandleAt(const QPointF& pos) const {
    if (movableSelection().size() < 2) {
        return -1;
    }
    const QRectF group = groupRect();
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
    const QJsonArray items = geometry_.layoutItems(editedScene());
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject item = items.at(i).toObject();
        if (item.value("visible").toBool(true) && isPictureItem(item) && !locked(item) &&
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

void PreviewWidget::setSelection(const QString& itemId) {
    core_.setLayerSelection(itemId.isEmpty() ? QStringList() : QStringList{itemId});
    setSelectedItem(itemId);
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const bool again = clickAgain_;
    clickAgain_ = false;
    drillOnRelease_ = false;
    pressed_ = false;
    if (previewHidden()) {
        // A click on the placeholder brings the previews back and selects nothing.
        setPreviewHidden(false);
        QWidget::mousePressEvent(event);
        return;
    }
    // With two canvases, a press says which one the user is working on.
    if (!core_.readers().activeVerticalCanvas().isEmpty()) {
        emit activated(vertical_);
    }
    const QPointF pos = event->position();
    const bool alt = event->modifiers() & Qt::AltModifier;
    QJsonObject selected;
    QSizeF size;
    QTransform toWidget;
    const bool hasSelected = selectedLayer(editedScene(), &selected, &size, &toWidget);
    auto selectedOutline = [&] {
        const LayerPlacement p = geometry_.placementTransform(selected, size);
        return p.valid ? outlineOf(p, toWidget) : QPolygonF();
    };

    if (cropMode_) {
        const int code = cropHandleAt(pos);
        if (code > 0) {
            dragMode_ = 4;
            dragHandle_ = code;
            dragItem_ = selected;
            cropCommit_ = {};
            dragCoalesce_ = QStringLiteral("preview-crop:%1:%2")
                                .arg(selectedItem_)
                                .arg(QDateTime::currentMSecsSinceEpoch());
            dragTimer_.start();
            return;
        }
        if (hasSelected && selectedOutline().containsPoint(pos, Qt::OddEvenFill)) {
            return;
        }
        setCropMode(false);
    }

    const int corner = radiusHandleAt(pos);
    if (corner >= 0) {
        dragMode_ = 3;
        dragHandle_ = corner;
        dragItem_ = selected;
        dragLook_ = selected.value("look").toObject();
        dragRadius_ = layerCornerRadius(selected, corner);
        dragPreview_ = {};
        dragCoalesce_ = QStringLiteral("preview-radius:%1:%2")
                            .arg(selectedItem_)
                            .arg(QDateTime::currentMSecsSinceEpoch());
        dragTimer_.start();
        return;
    }

    pendingClick_ = false;
    pendingClickId_.clear();
    pressPos_ = pos;
    moved_ = false;
    pressed_ = true;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    // A second click on the same spot goes down through the stacked layers on its release.
    if (again && !shift && !alt && QLineF(pos, lastClickPos_).length() < 4 &&
        selectedItem_ == lastClickId_) {
        drillOnRelease_ = multiSelectedHere().isEmpty() && handleAt(pos) < 0;
    }

    // Shift adds the layer under the pointer to the selection or takes it out; over empty
    // canvas it starts a rubber band that adds.
    if (shift && handleAt(pos) < 0 && groupHandleAt(pos) < 0) {
        const QString hit = topItemAt(pos);
        if (hit.isEmpty() || (coversCanvas(editedItem(hit)) && hit != selectedItem_)) {
            dragMode_ = 5;
            rubberAdditive_ = true;
            rubberBand_ = QRectF(pos, QSizeF(0, 0));
            return;
        }
        QStringList selection = core_.layerSelection();
        if (selection.isEmpty() && !selectedItem_.isEmpty()) {
            selection = {selectedItem_};
        }
        if (selectedItem_.isEmpty()) {
            setSelection(hit);
        } else if (selection.contains(hit)) {
            selection.removeAll(hit);
            core_.setLayerSelection(selection);
            setSelectedItem(selection.value(0));
        } else {
            selection.prepend(hit);
            core_.setLayerSelection(selection);
            setSelectedItem(hit);
        }
        update();
        return;
    }

    // A press on a member of a group of movable layers drags the whole group.
    const QStringList group = movableSelection();
    if (group.size() > 1) {
        const int groupCorner = groupHandleAt(pos);
        bool memberHit = false;
        for (const QString& id : group) {
            memberHit =
                memberHit || itemPolygon(editedItem(id)).containsPoint(pos, Qt::OddEvenFill);
        }
        if (groupCorner >= 0 || memberHit) {
            groupStart_.clear();
            for (const QString& id : group) {
                groupStart_.insert(id, transformOf(editedItem(id)));
            }
            groupStartRect_ = groupRect();
            groupCommands_ = {};
            dragMode_ = groupCorner >= 0 ? 7 : 6;
            dragHandle_ = groupCorner;
            dragStartScene_ = canvasTransform().inverted().map(pos);
            dragCoalesce_ =
                QStringLiteral("preview-group:%1").arg(QDateTime::currentMSecsSinceEpoch());
            dragTimer_.start();
            const QString hit = topItemAt(pos);
            if (groupCorner < 0 && group.contains(hit)) {
                pendingClick_ = true;
                pendingClickId_ = hit;
            }
            return;
        }
    }

    const int handle = handleAt(pos);
    if (handle < 0) {
        const QString hit = pickAt(pos, alt);
        const bool several = !multiSelectedHere().isEmpty();
        const bool inside = hasSelected && !locked(selected) && !fullCanvas(selected) && !several &&
                            selectedOutline().containsPoint(pos, Qt::OddEvenFill);
        const bool empty = (hit.isEmpty() || coversCanvas(editedItem(hit))) && !inside && !alt;
        if (empty) {
            // Empty canvas (or a layer filling it): a rubber band, or a click on what is there.
            dragMode_ = 5;
            rubberAdditive_ = false;
            rubberBand_ = QRectF(pos, QSizeF(0, 0));
            pendingClick_ = true;
            pendingClickId_ = hit;
            update();
            return;
        }
        if (!inside || alt || several) {
            setSelection(hit);
        } else if (hit != selectedItem_) {
            // Over the selection, a click (without a drag) picks the layer lying on it.
            pendingClick_ = true;
            pendingClickId_ = hit;
        }
    }

    QJsonObject item;
    if (selectedLayer(editedScene(), &item, &size, &toWidget) && !locked(item) &&
        !fullCanvas(item)) {
        startItemDrag(item, handle, pos, alt);
    }
}

void PreviewWidget::startItemDrag(const QJsonObject& item, int handle, const QPointF& pos,
                                  bool alt) {
    QJsonObject found;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &found, &size, &toWidget)) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    dragItem_ = item;
    dragHandle_ = handle;
    dragPreview_ = {};
    if (alt && handle >= 0 && canCrop(item)) {
        dragMode_ = 4;
        dragHandle_ = kCropCodeOfHandle[static_cast<size_t>(handle)];
        cropCommit_ = {};
        dragCoalesce_ = QStringLiteral("preview-crop:%1:%2").arg(selectedItem_).arg(now);
        dragTimer_.start();
        return;
    }
    dragMode_ = handle < 0 ? 1 : 2;
    snapToGrid_ = snapToGridSetting();
    dragStartScene_ = toWidget.inverted().map(pos);
    dragTransform_ = transformOf(item);
    dragCoalesce_ = QStringLiteral("preview-drag:%1:%2").arg(selectedItem_).arg(now);
    if (dragMode_ == 2) {
        // The point that stays put: the opposite corner, or the opposite edge's midpoint.
        const LayerPlacement p = geometry_.placementTransform(item, size);
        const QPolygonF rect = p.transform.map(QPolygonF(p.sourceRect)).mid(0, 4);
        dragAnchor_ = handle < 4 ? rect[(handle + 2) % 4]
                                 : (rect[(handle - 4 + 2) % 4] + rect[(handle - 4 + 3) % 4]) / 2;
    }
    dragTimer_.start();
}

void PreviewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (dragMode_ == 0) {
        // The cursor tells what a press here would grab.
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (cropMode_) {
            switch (cropHandleAt(pos)) {
                case 1:
                case 4:
                    shape = Qt::SizeHorCursor;
                    break;
                case 2:
                case 8:
                    shape = Qt::SizeVerCursor;
                    break;
                case 3:
                case 12:
                    shape = Qt::SizeFDiagCursor;
                    break;
                case 6:
                case 9:
                    shape = Qt::SizeBDiagCursor;
                    break;
                default:
                    break;
            }
        } else if (radiusHandleAt(pos) >= 0) {
            shape = Qt::PointingHandCursor;
        } else {
            const int handle = handleAt(pos);
            QJsonObject item;
            QSizeF size;
            QTransform toWidget;
            if (handle >= 0 && (event->modifiers() & Qt::AltModifier) &&
                selectedLayer(editedScene(), &item, &size, &toWidget) && canCrop(item)) {
                shape = Qt::CrossCursor;
            } else if (handle == 0 || handle == 2) {
                shape = Qt::SizeFDiagCursor;
            } else if (handle == 1 || handle == 3) {
                shape = Qt::SizeBDiagCursor;
            } else if (handle == 4 || handle == 6) {
                shape = Qt::SizeVerCursor;
            } else if (handle == 5 || handle == 7) {
                shape = Qt::SizeHorCursor;
            }
        }
        setCursor(shape);
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (dragMode_ != 3 && dragMode_ != 4 && !moved_) {
        if (QLineF(pos, pressPos_).length() < kDeadZone) {
            return;
        }
        moved_ = true;
    }
    switch (dragMode_) {
        case 1:
            dragMoveTo(pos, event->modifiers());
            break;
        case 2:
            dragResizeTo(pos, event->modifiers());
            break;
        case 4:
            dragCropTo(pos);
            break;
        case 5:
            rubberBand_ = QRectF(pressPos_, pos).normalized();
            break;
        case 6:
            dragGroupTo(pos);
            break;
        case 7:
            dragGroupResizeTo(pos);
            break;
        case 3:
            dragRadiusTo(pos);
            break;
        default:
            break;
    }
    update();
    scheduleOverlay();
}

void PreviewWidget::dragMoveTo(const QPointF& pos, Qt::KeyboardModifiers modifiers) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget)) {
        return;
    }
    const QPointF p = toWidget.inverted().map(pos);
    QJsonObject transform = dragTransform_;
    transform.insert("pos",
                     arrayOf(pairOf(dragTransform_.value("pos"), {0, 0}) + p - dragStartScene_));
    snapGuides_.clear();
    if ((snapEnabled() || snapToGrid_) && !(modifiers & Qt::ControlModifier)) {
        transform = snapMove(transform);
    }
    dragPreview_ = transform;
    if (dragTimer_.elapsed() >= kCommitMs) {
        commitSingle();
        dragTimer_.restart();
    }
}

QJsonObject PreviewWidget::scaledTransform(double sx, double sy) const {
    QJsonObject found;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &found, &size, &toWidget)) {
        return dragTransform_;
    }
    QJsonObject transform = dragTransform_;
    QJsonObject bounds = transform.value("bounds").toObject();
    if (!bounds.isEmpty()) {
        const QPointF b = pairOf(bounds.value("size"), {0, 0});
        bounds.insert("size", QJsonArray{b.x() * sx, b.y() * sy});
        transform.insert("bounds", bounds);
    } else {
        const QPointF s = pairOf(transform.value("scale"), {1, 1});
        transform.insert("scale", QJsonArray{s.x() * sx, s.y() * sy});
    }
    // The anchor's point of the content lands where it was.
    const LayerPlacement before =
        geometry_.placementTransform(withTransform(dragItem_, dragTransform_), size);
    const LayerPlacement after =
        geometry_.placementTransform(withTransform(dragItem_, transform), size);
    if (!before.valid || !after.valid || !before.transform.isInvertible()) {
        return transform;
    }
    const QPointF landed = after.transform.map(before.transform.inverted().map(dragAnchor_));
    transform.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + dragAnchor_ - landed));
    return transform;
}

void PreviewWidget::dragResizeTo(const QPointF& pos, Qt::KeyboardModifiers modifiers) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget)) {
        return;
    }
    // Edge handles scale one axis and never keep the aspect; corners scale both, keeping the
    // aspect when the layer does and Shift is not held (or the other way round).
    const int axisMode = (dragHandle_ == 5 || dragHandle_ == 7)   ? 1
                         : (dragHandle_ == 4 || dragHandle_ == 6) ? 2
                                                                  : 3;
    const bool keep =
        axisMode == 3 && (keepsAspect(dragItem_) != bool(modifiers & Qt::ShiftModifier));
    const LayerPlacement start =
        geometry_.placementTransform(withTransform(dragItem_, dragTransform_), size);
    if (!start.valid) {
        return;
    }
    const QPointF p = toWidget.inverted().map(pos) - dragAnchor_;
    const double a = -dragTransform_.value("rotation").toDouble(0) * M_PI / 180.0;
    const double skew = dragTransform_.value("skew").toDouble(0) * M_PI / 180.0;
    const double ly = p.y() * std::cos(a) + p.x() * std::sin(a);
    const double lx = p.x() * std::cos(a) - p.y() * std::sin(a) - std::tan(skew) * ly;
    const QTransform& m = start.transform;
    const double k = std::hypot(m.m11(), m.m12());
    const double w0 = std::max(start.sourceRect.width() * k, 1e-12);
    const double h0 =
        std::max(std::abs(m.determinant()) / std::max(k, 1e-12) * start.sourceRect.height(), 1e-12);
    double sx = axisMode == 2 ? 1.0 : std::abs(lx) / w0;
    double sy = axisMode == 1 ? 1.0 : std::abs(ly) / h0;
    if (keep) {
        sx = sy = std::max(sx, sy);
    }
    sx = std::max(sx, 0.001);
    sy = std::max(sy, 0.001);
    QJsonObject transform = scaledTransform(sx, sy);
    snapGuides_.clear();
    if ((snapEnabled() || snapToGrid_) && !(modifiers & Qt::ControlModifier)) {
        transform = snapResize(transform, sx, sy, keep, axisMode);
    }
    dragPreview_ = transform;
    if (dragTimer_.elapsed() >= kCommitMs) {
        commitSingle();
        dragTimer_.restart();
    }
}

QPolygonF PreviewWidget::shapePolygon(const QJsonObject& item) const {
    QJsonObject found;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &found, &size, &toWidget)) {
        return {};
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return {};
    }
    const QJsonObject border = item.value("look").toObject().value("border").toObject();
    const double width = border.value("width").toDouble(0);
    const QString align = border.value("align").toString(QStringLiteral("outside"));
    const double outset = width <= 0          ? 0
                          : align == "center" ? width / 2
                          : align == "inside" ? 0
                                              : width;
    if (outset <= 0) {
        return outlineOf(p, toWidget);
    }
    // The border's width in the scene's units, along the layer's own axes.
    const double units = outset / std::max(size.height() * geometry_.referenceHeight(), 1e-9);
    const double ax =
        QLineF(p.transform.map(QPointF(0, 0)), p.transform.map(QPointF(1, 0))).length();
    const double ay =
        QLineF(p.transform.map(QPointF(0, 0)), p.transform.map(QPointF(0, 1))).length();
    const double gx = ax < 1e-12 ? 0 : units / ax;
    const double gy = ay < 1e-12 ? 0 : units / ay;
    return (p.transform * toWidget)
        .map(QPolygonF(p.sourceRect.adjusted(-gx, -gy, gx, gy)))
        .mid(0, 4);
}

void PreviewWidget::snapTargets(QList<double>* xs, QList<double>* ys, QRectF* guideRect) const {
    QJsonObject selected;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &selected, &size, &toWidget) || size.height() <= 0) {
        return;
    }
    *guideRect =
        toWidget.map(QPolygonF(QRectF(0, 0, size.width() / size.height(), 1))).boundingRect();
    if (snapEnabled()) {
        const QRectF g = *guideRect;
        *xs << g.left() << g.center().x() << g.right();
        *ys << g.top() << g.center().y() << g.bottom();
        QString holder = editedScene();
        geometry_.itemTransform(editedScene(), selectedPath_, nullptr, nullptr, &holder);
        for (const QJsonValue& value : geometry_.layoutItems(holder)) {
            const QJsonObject item = value.toObject();
            if (item.value("id").toString() == selectedItem_ ||
                !item.value("visible").toBool(true) || !isPictureItem(item)) {
                continue;
            }
            const QRectF r = shapePolygon(item).boundingRect();
            if (r.isNull()) {
                continue;
            }
            *xs << r.left() << r.center().x() << r.right();
            *ys << r.top() << r.center().y() << r.bottom();
        }
    }
    if (snapToGrid_) {
        addGridTargets(*guideRect, gridStep(), xs, ys);
    }
}

QJsonObject PreviewWidget::snapMove(const QJsonObject& transform) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget) || fullCanvas(item)) {
        return transform;
    }
    const QRectF r = shapePolygon(withTransform(item, transform)).boundingRect();
    QList<double> xs;
    QList<double> ys;
    QRectF guide;
    snapTargets(&xs, &ys, &guide);
    const double distance = snapDistance();
    const SnapHit dx = findSnap({r.left(), r.center().x(), r.right()}, xs, distance);
    const SnapHit dy = findSnap({r.top(), r.center().y(), r.bottom()}, ys, distance);
    if (!dx.found && !dy.found) {
        return transform;
    }
    const QTransform back = toWidget.inverted();
    const QPointF shift = back.map(QPointF(dx.found ? dx.delta : 0, dy.found ? dy.delta : 0)) -
                          back.map(QPointF(0, 0));
    QJsonObject snapped = transform;
    snapped.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + shift));
    if (dx.found) {
        snapGuides_ << QLineF(dx.target, guide.top(), dx.target, guide.bottom());
    }
    if (dy.found) {
        snapGuides_ << QLineF(guide.left(), dy.target, guide.right(), dy.target);
    }
    return snapped;
}

QJsonObject PreviewWidget::snapResize(const QJsonObject& transform, double sx, double sy,
                                      bool keepAspect, int axisMode) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget) || fullCanvas(item)) {
        return transform;
    }
    const QJsonObject moved = withTransform(item, transform);
    const QRectF r = itemPolygon(moved).boundingRect();
    const QRectF r2 = shapePolygon(moved).boundingRect();
    QList<double> xs;
    QList<double> ys;
    QRectF guide;
    snapTargets(&xs, &ys, &guide);
    const double distance = snapDistance();
    const QPointF anchor = toWidget.map(dragAnchor_);
    // The edges that move are the ones away from the anchor.
    const bool right = std::abs(r.left() - anchor.x()) <= std::abs(r.right() - anchor.x());
    const bool bottom = std::abs(r.top() - anchor.y()) <= std::abs(r.bottom() - anchor.y());
    SnapHit x = snapEdgeRatio(anchor.x(), right ? r.right() : r.left(),
                              right ? r2.right() - r.right() : r2.left() - r.left(), xs, distance);
    SnapHit y = snapEdgeRatio(anchor.y(), bottom ? r.bottom() : r.top(),
                              bottom ? r2.bottom() - r.bottom() : r2.top() - r.top(), ys, distance);
    double rotation = std::fmod(transform.value("rotation").toDouble(0), 180.0);
    if (rotation < 0) {
        rotation += 180.0;
    }
    const bool quarter = std::abs(rotation - 90.0) <= 1e-6;
    const bool screenX = axisMode == 3 || (axisMode == 1) != quarter;
    const bool screenY = axisMode == 3 || (axisMode == 2) != quarter;
    x.found = x.found && screenX;
    y.found = y.found && screenY;
    if (!x.found && !y.found) {
        return transform;
    }
    if (keepAspect) {
        const bool useX = x.found && (!y.found || std::abs(x.delta) <= std::abs(y.delta));
        const double f = useX ? x.ratio : y.ratio;
        if (useX) {
            snapGuides_ << QLineF(x.target, guide.top(), x.target, guide.bottom());
        } else {
            snapGuides_ << QLineF(guide.left(), y.target, guide.right(), y.target);
        }
        return scaledTransform(std::max(sx * f, 0.001), std::max(sy * f, 0.001));
    }
    // Without the aspect kept, only a layer square to the screen snaps its edges.
    const bool square = std::abs(rotation) <= 1e-6 || quarter || std::abs(rotation - 180.0) <= 1e-6;
    if (std::abs(transform.value("skew").toDouble(0)) > 1e-9 || !square ||
        std::abs(toWidget.m12()) > 1e-9 || std::abs(toWidget.m21()) > 1e-9) {
        return transform;
    }
    if (x.found) {
        (quarter ? sy : sx) *= x.ratio;
        snapGuides_ << QLineF(x.target, guide.top(), x.target, guide.bottom());
    }
    if (y.found) {
        (quarter ? sx : sy) *= y.ratio;
        snapGuides_ << QLineF(guide.left(), y.target, guide.right(), y.target);
    }
    return scaledTransform(std::max(sx, 0.001), std::max(sy, 0.001));
}

void PreviewWidget::dragCropTo(const QPointF& pos) {
    QJsonObject current;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &current, &size, &toWidget)) {
        return;
    }
    const QJsonObject item = dragItem_;
    QJsonObject uncropped = item;
    uncropped.insert("crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    const double unit = 1.0 / std::max(size.height() * geometry_.referenceHeight(), 1.0);
    const QSizeF content = geometry_.contentSize(uncropped, size);
    const double width = roundHalfAway(content.width() / unit);
    const double height = roundHalfAway(content.height() / unit);
    if (width <= 0 || height <= 0) {
        return;
    }
    const QJsonObject crop = item.value("crop").toObject();
    const double left = crop.value("left").toDouble(0);
    const double top = crop.value("top").toDouble(0);
    const double right = crop.value("right").toDouble(0);
    const double bottom = crop.value("bottom").toDouble(0);
    const LayerPlacement p1 = geometry_.placementTransform(item, size);
    if (!p1.valid || !p1.transform.isInvertible() || !toWidget.isInvertible()) {
        return;
    }
    const QPointF local = p1.transform.inverted().map(toWidget.inverted().map(pos));
    const double x = local.x() / unit + left;
    const double y = local.y() / unit + top;
    // At least 8 pixels of picture stay between opposite edges; no edge goes past the picture.
    double newLeft = left;
    double newTop = top;
    double newRight = right;
    double newBottom = bottom;
    if (dragHandle_ & 1) {
        newLeft = std::max(0.0, std::min(width - right - 8, double(roundHalfAway(x))));
    }
    if (dragHandle_ & 4) {
        newRight = std::max(0.0, std::min(width - left - 8, double(roundHalfAway(width - x))));
    }
    if (dragHandle_ & 2) {
        newTop = std::max(0.0, std::min(height - bottom - 8, double(roundHalfAway(y))));
    }
    if (dragHandle_ & 8) {
        newBottom = std::max(0.0, std::min(height - top - 8, double(roundHalfAway(height - y))));
    }
    // The corner away from the dragged edges stays where it is on the canvas.
    const double fx = (dragHandle_ & 1) ? width - right : left;
    const double fy = (dragHandle_ & 2) ? height - bottom : top;
    const QPointF q1 = p1.flatTransform.map(QPointF((fx - left) * unit, (fy - top) * unit));
    const QJsonObject newCrop{{"left", roundHalfAway(newLeft)},
                              {"top", roundHalfAway(newTop)},
                              {"right", roundHalfAway(newRight)},
                              {"bottom", roundHalfAway(newBottom)}};
    QJsonObject cropped = item;
    cropped.insert("crop", newCrop);
    const LayerPlacement p2 = geometry_.placementTransform(cropped, size);
    const QPointF q2 = p2.flatTransform.map(QPointF((fx - newCrop.value("left").toInt()) * unit,
                                                    (fy - newCrop.value("top").toInt()) * unit));
    QJsonObject transform = transformOf(item);
    transform.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + q1 - q2));
    cropCommit_ = QJsonArray{
        QJsonObject{{"cmd", "set_crop"}, {"item", selectedItem_}, {"crop", newCrop}},
        QJsonObject{{"cmd", "set_transform"}, {"item", selectedItem_}, {"transform", transform}}};
    if (dragTimer_.elapsed() >= kCommitMs) {
        core_.transact(tr("Crop"), cropCommit_, dragCoalesce_);
        dragTimer_.restart();
    }
}

void PreviewWidget::dragGroupTo(const QPointF& pos) {
    const QPointF d = canvasTransform().inverted().map(pos) - dragStartScene_;
    groupCommands_ = {};
    for (auto start = groupStart_.cbegin(); start != groupStart_.cend(); ++start) {
        QJsonObject transform = start.value();
        transform.insert("pos", arrayOf(pairOf(transform.value("pos"), {0, 0}) + d));
        groupCommands_.append(
            QJsonObject{{"cmd", "set_transform"}, {"item", start.key()}, {"transform", transform}});
    }
    if (dragTimer_.elapsed() >= kCommitMs) {
        commitGroup();
        dragTimer_.restart();
    }
}

void PreviewWidget::dragGroupResizeTo(const QPointF& pos) {
    const QTransform back = canvasTransform().inverted();
    const QPointF corners[] = {groupStartRect_.topLeft(), groupStartRect_.topRight(),
                               groupStartRect_.bottomRight(), groupStartRect_.bottomLeft()};
    const QPointF anchor = back.map(corners[(dragHandle_ + 2) % 4]);
    const QPointF corner = back.map(corners[dragHandle_]);
    const QPointF p = back.map(pos);
    const double width = std::abs(corner.x() - anchor.x());
    const double height = std::abs(corner.y() - anchor.y());
    const double fx = width <= 1e-9 ? 1.0 : std::abs(p.x() - anchor.x()) / width;
    const double fy = height <= 1e-9 ? 1.0 : std::abs(p.y() - anchor.y()) / height;
    const double f = std::max({fx, fy, 0.02});
    groupCommands_ = {};
    for (auto start = groupStart_.cbegin(); start != groupStart_.cend(); ++start) {
        QJsonObject transform = start.value();
        const QPointF from = pairOf(transform.value("pos"), {0, 0});
        const QPointF scaleFrom = pairOf(transform.value("scale"), {1, 1});
        transform.insert("pos", arrayOf(anchor + (from - anchor) * f));
        transform.insert("scale", arrayOf(scaleFrom * f));
        groupCommands_.append(
            QJsonObject{{"cmd", "set_transform"}, {"item", start.key()}, {"transform", transform}});
    }
    if (dragTimer_.elapsed() >= kCommitMs) {
        commitGroup();
        dragTimer_.restart();
    }
}

void PreviewWidget::dragRadiusTo(const QPointF& pos) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget)) {
        return;
    }
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (!p.valid) {
        return;
    }
    const QPolygonF outline = outlineOf(p, toWidget);
    const QPointF c = outline[dragHandle_];
    const QPointF n = outline[(dragHandle_ + 1) % 4];
    const QPointF q = outline[(dragHandle_ + 3) % 4];
    const double cn = std::max(QLineF(c, n).length(), 1e-9);
    const double cq = std::max(QLineF(c, q).length(), 1e-9);
    const QPointF d = pos - c;
    const QPointF alongN = (n - c) / cn;
    const QPointF alongQ = (q - c) / cq;
    const double t =
        std::min(QPointF::dotProduct(alongN, d) / 2 + QPointF::dotProduct(alongQ, d) / 2,
                 std::min(cn, cq) / 2);
    const double r = std::max(t, 0.0) / std::max(widgetPixelsPerCanvasPixel(), 1e-9);
    // Below 2 canvas pixels the corner is square again.
    dragRadius_ = r < 2 ? 0 : std::round(r);
    QJsonObject look = dragLook_;
    look.insert("shape", "rounded");
    QJsonArray radii = look.value("radii").toArray();
    if (radii.size() == 4) {
        radii[dragHandle_] = dragRadius_;
        look.insert("radii", radii);
    } else {
        look.insert("radius", dragRadius_);
    }
    dragPreview_ = look;
    if (dragTimer_.elapsed() >= kCommitMs) {
        core_.transact(tr("Round corners"),
                       QJsonArray{QJsonObject{
                           {"cmd", "set_item_look"}, {"item", selectedItem_}, {"look", look}}},
                       dragCoalesce_);
        dragTimer_.restart();
    }
}

void PreviewWidget::commitSingle() {
    if (dragPreview_.isEmpty() || selectedItem_.isEmpty()) {
        return;
    }
    const QJsonObject content = dragItem_.value("content").toObject();
    const QString shown = content.value("kind").toString() == "scene"
                              ? content.value("scene").toString()
                              : content.value("source").toString();
    const QString name = core_.readers().displayName(shown);
    core_.transact(
        dragMode_ == 2 ? tr("Resize %1").arg(name) : tr("Move %1").arg(name),
        QJsonArray{QJsonObject{
            {"cmd", "set_transform"}, {"item", selectedItem_}, {"transform", dragPreview_}}},
        dragCoalesce_);
}

void PreviewWidget::commitGroup() {
    if (groupCommands_.isEmpty()) {
        return;
    }
    const int n = static_cast<int>(groupCommands_.size());
    core_.transact(
        dragMode_ == 7 ? tr("Resize %n layers", nullptr, n) : tr("Move %n layers", nullptr, n),
        groupCommands_, dragCoalesce_);
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int mode = dragMode_;
    const bool click = pressed_ && !moved_ && QLineF(event->position(), pressPos_).length() < 3;
    pressed_ = false;
    // A repeated click selects the next layer down on its release.
    if (click && drillOnRelease_ && (mode == 0 || mode == 1 || mode == 5)) {
        const QString below = nextItemBelowAt(pressPos_);
        if (!below.isEmpty()) {
            pendingClick_ = true;
            pendingClickId_ = below;
        }
    }
    drillOnRelease_ = false;
    const bool remember = click && (mode == 0 || mode == 1 || (mode == 5 && !rubberAdditive_));
    switch (mode) {
        case 5:
            dragMode_ = 0;
            if (moved_) {
                QStringList ids = itemsInRect(rubberBand_);
                if (rubberAdditive_) {
                    QStringList selection = core_.layerSelection();
                    if (selection.isEmpty() && !selectedItem_.isEmpty()) {
                        selection = {selectedItem_};
                    }
                    for (const QString& id : ids) {
                        if (!selection.contains(id)) {
                            selection << id;
                        }
                    }
                    ids = selection;
                }
                if (ids.removeAll(selectedItem_) > 0) {
                    ids.prepend(selectedItem_);
                }
                core_.setLayerSelection(ids);
                setSelectedItem(ids.value(0));
            } else if (!rubberAdditive_) {
                setSelection(pendingClickId_);
            }
            rubberBand_ = QRectF();
            break;
        case 6:
        case 7:
            if (moved_) {
                commitGroup();
            } else if (pendingClick_) {
                setSelection(pendingClickId_);
            }
            dragMode_ = 0;
            groupCommands_ = {};
            groupStart_.clear();
            break;
        case 4:
            if (!cropCommit_.isEmpty()) {
                core_.transact(tr("Crop"), cropCommit_, dragCoalesce_);
            }
            dragMode_ = 0;
            cropCommit_ = {};
            break;
        case 3:
            if (!dragPreview_.isEmpty()) {
                core_.transact(
                    tr("Round corners"),
                    QJsonArray{QJsonObject{
                        {"cmd", "set_item_look"}, {"item", selectedItem_}, {"look", dragPreview_}}},
                    dragCoalesce_);
            }
            dragMode_ = 0;
            dragRadius_ = -1;
            break;
        default:
            if (mode != 0 && !dragPreview_.isEmpty()) {
                commitSingle();
            }
            dragMode_ = 0;
            if (!moved_ && pendingClick_) {
                setSelection(pendingClickId_);
            }
            break;
    }
    dragPreview_ = {};
    dragItem_ = {};
    pendingClick_ = false;
    pendingClickId_.clear();
    snapGuides_.clear();
    if (remember && multiSelectedHere().isEmpty()) {
        clickAgain_ = true;
        lastClickPos_ = pressPos_;
        lastClickId_ = selectedItem_;
    }
    update();
    scheduleOverlay();
    QWidget::mouseReleaseEvent(event);
}

void PreviewWidget::drawDragMarks(QPainter& painter) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    if (dragMode_ == 1 || dragMode_ == 2) {
        const QRectF canvas = canvasRect();
        if (snapToGrid_) {
            painter.setPen(QPen(token("color.preview.grid"), 1));
            const double step = gridStep();
            for (int k = 1; step > 0 && canvas.left() + k * step < canvas.right() - 0.5; ++k) {
                const double x = std::floor(canvas.left() + k * step) + 0.5;
                painter.drawLine(QPointF(x, canvas.top()), QPointF(x, canvas.bottom()));
            }
            for (int k = 1; step > 0 && canvas.top() + k * step < canvas.bottom() - 0.5; ++k) {
                const double y = std::floor(canvas.top() + k * step) + 0.5;
                painter.drawLine(QPointF(canvas.left(), y), QPointF(canvas.right(), y));
            }
        }
        painter.setPen(QPen(token("color.preview.guide"), 1));
        for (const QLineF& guide : snapGuides_) {
            if (guide.x1() == guide.x2()) {
                const double x = std::floor(guide.x1()) + 0.5;
                painter.drawLine(QPointF(x, guide.y1()), QPointF(x, guide.y2()));
            } else {
                const double y = std::floor(guide.y1()) + 0.5;
                painter.drawLine(QPointF(guide.x1(), y), QPointF(guide.x2(), y));
            }
        }
    }
    if (dragMode_ == 5 && !rubberBand_.isNull()) {
        QColor fill = token("color.preview.selection");
        fill.setAlpha(36);
        painter.setBrush(fill);
        painter.setPen(QPen(token("color.preview.selection"), 1));
        painter.drawRect(rubberBand_.normalized());
    }
    painter.restore();
}

void PreviewWidget::drawCropMarks(QPainter& painter, const QJsonObject& item,
                                  const QPolygonF& outline, QSizeF size,
                                  const QTransform& toWidget) {
    // The whole picture, dashed, around the part the crop keeps.
    const QJsonObject crop = (dragMode_ == 4 ? dragItem_ : item).value("crop").toObject();
    QJsonObject uncropped = item;
    uncropped.insert("crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    const double u = 1.0 / std::max(size.height() * geometry_.referenceHeight(), 1.0);
    const QSizeF content = geometry_.contentSize(uncropped, size);
    const double w = roundHalfAway(content.width() / u);
    const double h = roundHalfAway(content.height() / u);
    const LayerPlacement p = geometry_.placementTransform(item, size);
    if (w > 0 && h > 0 && p.valid) {
        const double l = crop.value("left").toDouble(0) * u;
        const double t = crop.value("top").toDouble(0) * u;
        const QPolygonF frame =
            (p.transform * toWidget)
                .map(QPolygonF{QPointF(-l, -t), QPointF(w * u - l, -t),
                               QPointF(w * u - l, h * u - t), QPointF(-l, h * u - t)});
        painter.setPen(QPen(token("color.preview.selection"), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(frame);
    }
    // Each corner's two short strokes and each edge's middle stroke, dark under light.
    QList<QLineF> strokes;
    for (int i = 0; i < 4; ++i) {
        const QPointF at = outline[i];
        const QPointF next = outline[(i + 1) % 4];
        const QPointF previous = outline[(i + 3) % 4];
        const QPointF toNext = (next - at) / std::max(QLineF(at, next).length(), 1e-9);
        const QPointF toPrevious = (previous - at) / std::max(QLineF(at, previous).length(), 1e-9);
        const QPointF middle = (at + next) / 2;
        strokes << QLineF(at, at + toNext * 16) << QLineF(at, at + toPrevious * 16)
                << QLineF(middle - toNext * 10, middle + toNext * 10);
    }
    for (const auto& [colour, width] :
         {std::pair{QColor(0, 0, 0, 140), 6.0}, std::pair{QColor(Qt::white), 3.5}}) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        for (const QLineF& stroke : strokes) {
            painter.drawLine(stroke);
        }
    }
}

}  // namespace tandra
