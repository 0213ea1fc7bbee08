// The preview's pointer editing: with the left button the user selects layers (a click, a
// rubber band), moves and resizes the selected layer or moves a group, and crops a layer in crop
// mode. Each gesture reaches the core as undoable batches sent while it runs (at most one every
// 16 ms) and once more at its release, all under one coalescing key, so the whole gesture is
// one undo step. A layer's move or resize sends its steps live: the window does not pull the
// state for them, the preview draws the layer where the pointer puts it, and the release pulls
// once.

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "core/gesture_keys.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"
#include "preview/editing/radius_handles.h"
#include "preview/editing/snapping.h"
#include "preview/geometry/chat_overlay_resize.h"
#include "preview/geometry/stretch_bounds.h"

namespace tandra {

using namespace layeredit;

namespace {

// A press's coalesce key, fresh for its gesture: the core joins every edit under it into one undo
// step however long the pointer rests mid-drag.
QString previewGestureKey(const char* what, const QString& itemId) {
    const QString key = QLatin1String(what);
    return gestureKey(nextGesture(), itemId.isEmpty() ? key : key + QLatin1Char(':') + itemId);
}

// Pins a layer's content size in the geometry for one resize step.
class PinnedContentSize {
  public:
    PinnedContentSize(SceneGeometry& geometry, const QString& itemId, QSizeF size)
        : geometry_(geometry), pinned_(!itemId.isEmpty()) {
        if (pinned_) {
            geometry_.sizeOverrideItem = itemId;
            geometry_.sizeOverride = size;
        }
    }
    ~PinnedContentSize() {
        if (pinned_) {
            geometry_.sizeOverrideItem.clear();
            geometry_.sizeOverride = QSizeF();
        }
    }
    PinnedContentSize(const PinnedContentSize&) = delete;
    PinnedContentSize& operator=(const PinnedContentSize&) = delete;

  private:
    SceneGeometry& geometry_;
    bool pinned_;
};

}  // namespace

void PreviewWidget::setSelection(const QString& wanted, const QStringList& wantedPath) {
    // Copies: the arguments may be the selection's own members, which the change replaces.
    const QString itemId = wanted;
    const QStringList path = wantedPath;
    core_.setLayerSelection(itemId.isEmpty() ? QStringList() : QStringList{itemId});
    if (path.isEmpty()) {
        setSelectedItem(itemId);
    } else {
        selectWithPath(itemId, path);
    }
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
            dragCoalesce_ = previewGestureKey("preview-crop", selectedItem_);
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
        dragCoalesce_ = previewGestureKey("preview-radius", selectedItem_);
        dragTimer_.start();
        return;
    }

    pendingClick_ = false;
    pendingClickId_.clear();
    pendingClickPath_.clear();
    pressPos_ = pos;
    moved_ = false;
    pressed_ = true;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    // A second click on the same spot goes down through the stacked layers on its release.
    if (again && !shift && !alt && QLineF(pos, lastClickPos_).length() < 4 &&
        selectedItem_ == lastClickId_ && selectedPath_ == lastClickPath_) {
        drillOnRelease_ = selectedHere().isEmpty() && resizeHandleAt(pos) < 0;
    }

    // Shift adds the layer under the pointer to the selection or takes it out; over empty
    // canvas it starts a rubber band that adds.
    if (shift && resizeHandleAt(pos) < 0 && groupHandleAt(pos) < 0) {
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
            groupStartRect_ = selectionBounds();
            groupCommands_ = {};
            dragMode_ = groupCorner >= 0 ? 7 : 6;
            dragHandle_ = groupCorner;
            dragStartScene_ = canvasToWidget().inverted().map(pos);
            dragCoalesce_ = previewGestureKey("preview-group", QString());
            dragTimer_.start();
            const QString hit = topItemAt(pos);
            if (groupCorner < 0 && group.contains(hit)) {
                pendingClick_ = true;
                pendingClickId_ = hit;
            }
            return;
        }
    }

    const int handle = resizeHandleAt(pos);
    if (handle < 0) {
        QStringList hitPath;
        const QString hit = pickAt(pos, alt, &hitPath);
        const bool several = !selectedHere().isEmpty();
        // A selected layer whose box covers the whole canvas is a backdrop, whatever its
        // placement: a press over it reaches what lies there, as on empty canvas.
        const bool inside = hasSelected && !coversCanvas(selected) && !several &&
                            selectedOutline().containsPoint(pos, Qt::OddEvenFill);
        // A locked layer picked while clicks reach locked layers stays picked under the press, so
        // a drag there moves nothing; a click picks on its release: the next layer down when
        // repeated on the spot, else the top one.
        const bool onLockedPick = hasSelected && locked(selected) && isPickable(selected) && !several && !alt &&
                                  selectedOutline().containsPoint(pos, Qt::OddEvenFill);
        const bool empty =
            (hit.isEmpty() || coversCanvas(editedItem(hit))) && !inside && !alt && !onLockedPick;
        if (empty) {
            // Empty canvas (or a layer filling it): a rubber band, or a click on what is there.
            dragMode_ = 5;
            rubberAdditive_ = false;
            rubberBand_ = QRectF(pos, QSizeF(0, 0));
            pendingClick_ = true;
            pendingClickId_ = hit;
            pendingClickPath_ = hitPath;
            update();
            return;
        }
        if (onLockedPick) {
            if (!drillOnRelease_ && hit != selectedItem_) {
                pendingClick_ = true;
                pendingClickId_ = hit;
                pendingClickPath_ = hitPath;
            }
        } else if (!inside || alt || several) {
            // Over a picked backdrop the press reaches the layer lying there, the one a drag
            // then moves; a click repeated on the spot has come round to the top with it, so its
            // release goes no further down.
            if (hasSelected && coversCanvas(selected) && !locked(selected) && hit != selectedItem_) {
                drillOnRelease_ = false;
            }
            setSelection(hit, hitPath);
        } else if (hit != selectedItem_) {
            // A press on the selection where another layer lies over it: a click picks that
            // layer on its release (a click repeated on the spot goes down through the layers),
            // while a drag moves the selection.
            pendingClick_ = true;
            pendingClickId_ = hit;
            pendingClickPath_ = hitPath;
        }
    }

    QJsonObject item;
    // A backdrop moves only by its handles (a free one has them at the canvas's corners).
    if (selectedLayer(editedScene(), &item, &size, &toWidget) && !locked(item) &&
        !fullCanvas(item) && (handle >= 0 || !coversCanvas(item))) {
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
    dragItem_ = item;
    dragHandle_ = handle;
    dragPreview_ = {};
    if (alt && handle >= 0 && canCrop(item)) {
        dragMode_ = 4;
        dragHandle_ = kCropCodeOfHandle[static_cast<size_t>(handle)];
        cropCommit_ = {};
        dragCoalesce_ = previewGestureKey("preview-crop", selectedItem_);
        dragTimer_.start();
        return;
    }
    dragMode_ = handle < 0 ? 1 : 2;
    snapToGrid_ = snapToGridSetting();
    dragStartScene_ = toWidget.inverted().map(pos);
    dragTransform_ = transformOf(item);
    resizeFrom_ = dragTransform_;
    dragCoalesce_ = previewGestureKey("preview-drag", selectedItem_);
    clearChatOverlayDrag();
    const QJsonObject content = item.value("content").toObject();
    if (dragMode_ == 2 && content.value("kind").toString() == "source") {
        const QString sourceId = content.value("source").toString();
        const QJsonObject source = core_.readers().source(sourceId);
        if (isChatOverlayWithoutBounds(source.value("type_id").toString(), dragTransform_)) {
            dragSourceId_ = sourceId;
            dragContentSize_ = geometry_.contentSize(item, size);
            const QPointF box = valueVec2(source, "size", {0.5, 0.75});
            dragOverlaySize_ = QSizeF(box.x(), box.y());
        }
    }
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
            const int handle = resizeHandleAt(pos);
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
        commitSingle(true);
        dragTimer_.restart();
    }
}

QJsonObject PreviewWidget::scaledTransform(double sx, double sy) const {
    QJsonObject found;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &found, &size, &toWidget)) {
        return resizeFrom_;
    }
    QJsonObject transform = resizeFrom_;
    QJsonObject bounds = transform.value("bounds").toObject();
    if (!bounds.isEmpty()) {
        const QPointF b = pairOf(bounds.value("size"), {0, 0});
        bounds.insert("size", QJsonArray{b.x() * sx, b.y() * sy});
        transform.insert("bounds", bounds);
    } else {
        const QPointF s = pairOf(transform.value("scale"), {1, 1});
        transform.insert("scale", QJsonArray{s.x() * sx, s.y() * sy});
    }
    // The anchor's point of the content lands where it was; in a bounds box, the box's point:
    // a box that fills and crops to itself scales its picture by the larger side, so the
    // content's point would drift off the box's corner when the sides change apart.
    const LayerPlacement before =
        geometry_.placementTransform(withTransform(dragItem_, resizeFrom_), size);
    const LayerPlacement after =
        geometry_.placementTransform(withTransform(dragItem_, transform), size);
    if (!before.valid || !after.valid || !before.transform.isInvertible()) {
        return transform;
    }
    const QTransform boxBefore = boundsBoxMap(resizeFrom_);
    const QTransform boxAfter = boundsBoxMap(transform);
    const bool byBox = !bounds.isEmpty() && before.perspective.isIdentity() &&
                       boxBefore.isInvertible();
    const QPointF landed =
        byBox ? boxAfter.map(boxBefore.inverted().map(dragAnchor_))
              : after.transform.map(before.transform.inverted().map(dragAnchor_));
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
    // A chat overlay's box changes with each step: the step scales the content it had at the
    // press, which its box then takes the size of.
    const PinnedContentSize pinned(geometry_, dragSourceId_.isEmpty() ? QString() : selectedItem_,
                                   dragContentSize_);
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
    // Resized freely, a picture fitted in its box follows the pointer: the box becomes the
    // picture's own, which leaves the picture where it is and the drag's anchor on it.
    resizeFrom_ = keep ? dragTransform_ : toStretchBounds(dragTransform_, start.contentSize);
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
    if (!dragSourceId_.isEmpty()) {
        // The main canvas's output pixels per unit of the box ("size" is in heights of its
        // reference).
        const double reference = geometry_.mainReferenceHeight();
        const double perUnit = reference * geometry_.mainOutputScale();
        const ChatOverlayResize box = chatOverlayResize(
            resizeFrom_, transform, dragContentSize_, dragOverlaySize_,
            size.height() * geometry_.referenceHeight() / reference, QSizeF(40 / perUnit, 40 / perUnit),
            QSizeF(4096 / perUnit, 4096 / perUnit), 1 / perUnit);
        if (box.changed) {
            // Placed as if scaled, so the anchor stays; the box, not the scale, makes the size.
            transform = scaledTransform(box.factors.x(), box.factors.y());
            if (dragTransform_.contains("scale")) {
                transform.insert("scale", dragTransform_.value("scale"));
            } else {
                transform.remove("scale");
            }
            pendingOverlaySize_ = box.overlaySize;
        }
    }
    dragPreview_ = transform;
    if (dragTimer_.elapsed() >= kCommitMs) {
        commitSingle(true);
        dragTimer_.restart();
    }
}

void PreviewWidget::dragGroupTo(const QPointF& pos) {
    const QPointF d = canvasToWidget().inverted().map(pos) - dragStartScene_;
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
    const QTransform back = canvasToWidget().inverted();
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

QJsonObject PreviewWidget::asDragged(const QJsonObject& item) const {
    if ((dragMode_ != 1 && dragMode_ != 2) || dragPreview_.isEmpty() ||
        item.value("id").toString() != selectedItem_) {
        return item;
    }
    return withTransform(item, dragPreview_);
}

void PreviewWidget::commitSingle(bool live) {
    if (dragPreview_.isEmpty() || selectedItem_.isEmpty()) {
        return;
    }
    const QJsonObject content = dragItem_.value("content").toObject();
    const QString shown = content.value("kind").toString() == "scene"
                              ? content.value("scene").toString()
                              : content.value("source").toString();
    const QString name = core_.readers().displayName(shown);
    const QString label = dragMode_ == 2 ? tr("Resize %1").arg(name) : tr("Move %1").arg(name);
    QJsonArray commands{QJsonObject{
        {"cmd", "set_transform"}, {"item", selectedItem_}, {"transform", dragPreview_}}};
    const bool resizesBox =
        dragMode_ == 2 && !dragSourceId_.isEmpty() && pendingOverlaySize_.isValid() && !pendingOverlaySize_.isEmpty();
    if (resizesBox) {
        commands.append(QJsonObject{
            {"cmd", "set_property"},
            {"node", dragSourceId_},
            {"key", "size"},
            {"value", QJsonObject{{"t", "vec2"},
                                  {"v", QJsonArray{pendingOverlaySize_.width(), pendingOverlaySize_.height()}}}}});
    }
    // A chat overlay's box is drawn (and shown in the inspector) from the stored source, so its
    // steps pull the state.
    if (live && !resizesBox) {
        core_.transactLive(label, commands, dragCoalesce_);
        return;
    }
    // The release: the last batch under the same key, which the core merges into the steps'
    // undo entry.
    core_.transact(label, commands, dragCoalesce_);
}

void PreviewWidget::clearChatOverlayDrag() {
    dragSourceId_.clear();
    dragContentSize_ = QSizeF();
    dragOverlaySize_ = QSizeF();
    pendingOverlaySize_ = QSizeF();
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
            pendingClickPath_.clear();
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
                setSelection(pendingClickId_, pendingClickPath_);
            }
            rubberBand_ = QRectF();
            break;
        case 6:
        case 7:
            if (moved_) {
                commitGroup();
            } else if (pendingClick_) {
                setSelection(pendingClickId_, pendingClickPath_);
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
                commitSingle(false);
            }
            // The one pull the live steps left for the release (none when its commit pulled).
            core_.settle();
            dragMode_ = 0;
            clearChatOverlayDrag();
            if (!moved_ && pendingClick_) {
                setSelection(pendingClickId_, pendingClickPath_);
            }
            break;
    }
    dragPreview_ = {};
    dragItem_ = {};
    pendingClick_ = false;
    pendingClickId_.clear();
    pendingClickPath_.clear();
    snapGuides_.clear();
    if (remember && selectedHere().isEmpty()) {
        clickAgain_ = true;
        lastClickPos_ = pressPos_;
        lastClickId_ = selectedItem_;
        lastClickPath_ = selectedPath_;
    }
    update();
    scheduleOverlay();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tandra
