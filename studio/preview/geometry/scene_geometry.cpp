#include "preview/geometry/scene_geometry.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/state_readers.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/content_crop.h"
#include "preview/geometry/display_fonts.h"
#include "preview/geometry/layer_now.h"
#include "preview/geometry/picture_cache.h"
#include "preview/geometry/shown_text.h"
#include "preview/geometry/source_kinds.h"

namespace tandra {
namespace {

constexpr double kDefaultAspect = 16.0 / 9.0;
constexpr int kSearchDepth = 17;
constexpr int kDrawDepth = 16;

double numberOr(const QJsonValue& value, double fallback) {
    return value.isDouble() ? value.toDouble() : fallback;
}

// A pair when the array has exactly two elements, a non-number element reading `fallback`.
QPointF exactPair(const QJsonValue& value, QPointF fallback) {
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2) {
        return fallback;
    }
    return {numberOr(pair.at(0), fallback.x()), numberOr(pair.at(1), fallback.y())};
}

// A canvas's width over its height; 16:9 without a two-number resolution of some height.
double aspectOf(const QJsonObject& canvas) {
    const QJsonArray resolution = canvas.value("resolution").toArray();
    if (resolution.size() == 2 && resolution.at(1).toDouble() > 0) {
        return resolution.at(0).toDouble() / resolution.at(1).toDouble();
    }
    return kDefaultAspect;
}

// Each missing element reads its fallback; there is no count check.
QPointF loosePair(const QJsonValue& value, QPointF fallback) {
    const QJsonArray pair = value.toArray();
    return {pair.size() > 0 ? numberOr(pair.at(0), fallback.x()) : fallback.x(),
            pair.size() > 1 ? numberOr(pair.at(1), fallback.y()) : fallback.y()};
}

double signOf(double v) {
    return v < 0 ? -1.0 : 1.0;
}

// The perspective of a layer turned in three dimensions about its position, acting on container
// coordinates; the core computes it, as it does for the renderer. Identity for a layer that is
// not turned ("fov" alone turns nothing) or when the core cannot make the matrix: it lies flat.
QTransform threeDTurn(const QJsonObject& transform, QPointF pos, QPointF topLeft, QPointF topRight,
                      QPointF bottomRight, QPointF bottomLeft) {
    const QJsonObject turn = transform.value("three_d").toObject();
    const double yaw = numberOr(turn.value("yaw"), 0);
    const double pitch = numberOr(turn.value("pitch"), 0);
    const double roll = numberOr(turn.value("roll"), 0);
    const double depth = numberOr(turn.value("depth"), 0);
    if (turn.isEmpty() || (yaw == 0 && pitch == 0 && roll == 0 && depth == 0)) {
        return {};
    }
    const double corners[8] = {topLeft.x(),     topLeft.y(),     topRight.x(),   topRight.y(),
                               bottomRight.x(), bottomRight.y(), bottomLeft.x(), bottomLeft.y()};
    double h[9];
    if (core_item_three_d_transform(yaw, pitch, roll, numberOr(turn.value("fov"), 45), depth,
                                    pos.x(), pos.y(), corners, 4, h) != 1) {
        return {};
    }
    // h0..h8 act on column vectors; QTransform's points are rows, so the matrix goes in
    // transposed.
    return QTransform(h[0], h[3], h[6], h[1], h[4], h[7], h[2], h[5], h[8]);
}

}  // namespace

QJsonObject sourceValues(const QJsonObject& source, const QString& key) {
    return source.value("props").toObject().value("values").toObject().value(key).toObject();
}

QJsonValue valueJson(const QJsonObject& source, const QString& key) {
    return sourceValues(source, key).value("v");
}

QString valueText(const QJsonObject& source, const QString& key) {
    return sourceValues(source, key).value("v").toString();
}

QPointF valueVec2(const QJsonObject& source, const QString& key, QPointF fallback) {
    const QJsonObject value = sourceValues(source, key);
    const QJsonArray pair = value.value("v").toArray();
    if (value.value("t").toString() != "vec2" || pair.size() != 2) {
        return fallback;
    }
    // An element that is not a number reads 0, not the fallback: the pair itself is there.
    return {pair.at(0).toDouble(0), pair.at(1).toDouble(0)};
}

double valueFloat(const QJsonObject& source, const QString& key, double fallback) {
    const QJsonObject value = sourceValues(source, key);
    if (value.value("t").toString() != "float" || !value.value("v").isDouble()) {
        return fallback;
    }
    return value.value("v").toDouble();
}

SceneGeometry::SceneGeometry(const StateReaders& state, int canvasChoice)
    : state_(state), canvasChoice_(canvasChoice) {}

QJsonObject SceneGeometry::canvas() const {
    if (canvasChoice_ == 1) {
        return state_.mainCanvas();
    }
    if (canvasChoice_ == 2) {
        const QJsonObject vertical = state_.verticalCanvas();
        return vertical.isEmpty() ? state_.mainCanvas() : vertical;
    }
    return state_.editCanvas();
}

double SceneGeometry::canvasAspect() const {
    return aspectOf(canvas());
}

double SceneGeometry::referenceHeight() const {
    const double v = numberOr(canvas().value("reference_height_px"), 0);
    return v > 0 ? v : 1080;
}

QSizeF SceneGeometry::orCanvas(QSizeF size) const {
    if (size.width() <= 0 || size.height() <= 0) {
        return {canvasAspect(), 1};
    }
    return size;
}

QSizeF SceneGeometry::frameSize(const QString& sceneId) const {
    const QString canvasId = canvas().value("id").toString();
    const QJsonObject layouts = state_.scene(sceneId).value("layouts").toObject();
    if (layouts.contains(canvasId)) {
        const QJsonObject frame = layouts.value(canvasId).toObject().value("frame").toObject();
        if (frame.value("kind").toString() == "custom") {
            return {numberOr(frame.value("w"), 1), numberOr(frame.value("h"), 1)};
        }
        return {canvasAspect(), 1};
    }
    const QJsonObject main = state_.mainCanvas();
    const double mainAspect = aspectOf(main);
    const double ratio = numberOr(main.value("reference_height_px"), 1080) / referenceHeight();
    const QJsonObject frame =
        layouts.value(main.value("id").toString()).toObject().value("frame").toObject();
    if (frame.value("kind").toString() == "custom") {
        return {numberOr(frame.value("w"), 1) * ratio, numberOr(frame.value("h"), 1) * ratio};
    }
    return {mainAspect * ratio, ratio};
}

QSizeF SceneGeometry::sceneSize(const QString& sceneId) const {
    if (state_.hasLayout(sceneId, canvas().value("id").toString()) || showsMainFitted(sceneId)) {
        return frameSize(sceneId);
    }
    return {canvasAspect(), 1};
}

bool SceneGeometry::showsMainFitted(const QString& sceneId) const {
    const QString canvasId = canvas().value("id").toString();
    return canvasId != state_.mainCanvas().value("id").toString() &&
           !state_.scene(sceneId).isEmpty() && !state_.hasLayout(sceneId, canvasId);
}

QTransform SceneGeometry::sceneToCanvas(const QString& sceneId) const {
    if (!showsMainFitted(sceneId)) {
        return {};
    }
    const QSizeF frame = frameSize(sceneId);
    if (!(frame.width() > 0) || !(frame.height() > 0) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height())) {
        return {};
    }
    // As large as fits, centred: the renderer's letterbox of the main-canvas picture.
    const double aspect = canvasAspect();
    const double k = std::min(aspect / frame.width(), 1.0 / frame.height());
    const QSizeF shown = frame * k;
    QTransform t;
    t.translate((aspect - shown.width()) / 2, (1 - shown.height()) / 2);
    t.scale(shown.height(), shown.height());
    return t;
}

QJsonArray SceneGeometry::layoutItems(const QString& sceneId) const {
    const QString canvasId = canvas().value("id").toString();
    if (state_.hasLayout(sceneId, canvasId)) {
        return state_.layoutItems(canvasId, sceneId);
    }
    return state_.mainItems(sceneId);
}

QSizeF SceneGeometry::contentSize(const QJsonObject& item, QSizeF canvasSize) const {
    return measuredSize(itemNow(item), orCanvas(canvasSize));
}

// `item` is already the layer as it stands now.
QSizeF SceneGeometry::measuredSize(const QJsonObject& item, QSizeF canvasSize) const {
    if (!sizeOverrideItem.isEmpty() && sizeOverrideItem == item.value("id").toString()) {
        return sizeOverride;
    }
    const double k = 1.0 / canvasSize.height();
    const double ref = referenceHeight();
    const QJsonObject content = item.value("content").toObject();
    const QJsonObject crop = item.value("crop").toObject();
    // The layer's own crop, in reference pixels (times `f` per axis), shrinks a pixel-sized
    // content; at least one pixel is left.
    auto cropped = [&](QSizeF px, QPointF f) {
        const double w = std::max(
            px.width() - f.x() * (crop.value("left").toDouble() + crop.value("right").toDouble()),
            1.0);
        const double h = std::max(
            px.height() - f.y() * (crop.value("top").toDouble() + crop.value("bottom").toDouble()),
            1.0);
        return QSizeF(w / ref * k, h / ref * k);
    };
    if (content.value("kind").toString() == "scene") {
        const QString sceneId = content.value("scene").toString();
        QSizeF px = frameSize(sceneId) * ref;
        const QJsonArray filters = state_.scene(sceneId).value("filters").toArray();
        if (!filters.isEmpty()) {
            px = applyCropFilters(filters, px);
        }
        return cropped(px, {1, 1});
    }
    const QJsonObject own = state_.source(content.value("source").toString());
    const QJsonObject resolved = resolveShownSource(state_, own);
    const QJsonObject& source = resolved.isEmpty() ? own : resolved;
    const bool showsAnother = !resolved.isEmpty() && resolved.value("id") != own.value("id");
    // The shown source's crop filters, then a mirror's own on top of them.
    auto filtered = [&](QSizeF px) {
        px = applyCropFilters(source.value("filters").toArray(), px);
        if (showsAnother) {
            px = applyCropFilters(own.value("filters").toArray(), px);
        }
        return px;
    };
    const QString type = source.value("type_id").toString();
    const double aspect = canvasAspect();
    auto vec2Size = [&](const char* key, QPointF fallback) {
        const QPointF s = valueVec2(source, key, fallback);
        return QSizeF(s.x(), s.y());
    };
    if (type == "tandra.color" || type == "tandra.aurora") {
        return filtered(vec2Size("size", {aspect, 1}) * ref) / ref * k;
    }
    if (type == "tandra.visualizer") {
        return filtered(vec2Size("size", {800 / ref, 225 / ref}) * ref) / ref * k;
    }
    if (type == "tandra.blur_box") {
        return vec2Size("size", {aspect, 1}) * k;
    }
    if (type == "tandra.input_overlay" || type == "tandra.image") {
        const QSize px = type == "tandra.image" ? pictureSize(valueText(source, "file"))
                                                : inputOverlaySize(valueText(source, "config"));
        if (!px.isValid() || px.isEmpty()) {
            return QSizeF(0.2, 0.2) * k;
        }
        return cropped(filtered(QSizeF(px)), {1, 1});
    }
    if (type == "tandra.slideshow") {
        if (sourceValues(source, "size").value("t").toString() == "vec2") {
            return vec2Size("size", {1, 1}) * k;
        }
        const QStringList files = slideshowFiles(source);
        const QSize px = files.isEmpty() ? QSize() : pictureSize(files.first());
        if (!px.isValid() || px.isEmpty()) {
            return QSizeF(aspect / 3, 1.0 / 3) * k;
        }
        return QSizeF(px) / ref * k;
    }
    if (isTextType(type)) {
        if (sourceValues(source, "text_box").value("t").toString() == "vec2") {
            return vec2Size("text_box", {1, 0.1}) * k;
        }
        // The renderer's picture of the text, measured by the engine that draws it.
        if (const QSizeF px = textPictureSize(source, ref); !px.isEmpty()) {
            return px / ref * k;
        }
        // A source the core cannot read: its lines in Qt's copy of the face.
        const QFontMetricsF metrics(sourceFont(source, ref));
        QString text = sourceDisplayText(source);
        if (text.isEmpty()) {
            text = QStringLiteral(" ");
        }
        const QStringList lines = text.split('\n');
        double width = 0;
        for (const QString& line : lines) {
            width = std::max(width, metrics.horizontalAdvance(line));
        }
        const double height = lines.size() * metrics.lineSpacing();
        return QSizeF(std::max(width, 1.0) / ref, std::max(height, 1.0) / ref) * k;
    }
    if (type == "tandra.chat") {
        return cropped(filtered(chatOverlayPixels(source)), {1, 1});
    }
    if (isLiveSizedType(type)) {
        QSize live;
        const bool known = liveSize(source.value("id").toString(), &live);
        const QSize cam = cameraLayoutSize(source);
        if (cam.isValid()) {
            QSizeF px(cam);
            if (known) {
                const QSizeF cut = filtered(QSizeF(live));
                px = QSizeF(cut.width() * cam.width() / std::max(live.width(), 1),
                            cut.height() * cam.height() / std::max(live.height(), 1));
            }
            return cropped(px, {1, 1});
        }
        if (known) {
            return cropped(filtered(QSizeF(live)), captureLiveScale(source, live));
        }
        return vec2Size("size_hint", {aspect / 3, 1.0 / 3}) * k;
    }
    return vec2Size("size_hint", {aspect, 1}) * k;
}

double SceneGeometry::mainReferenceHeight() const {
    const double reference = numberOr(state_.mainCanvas().value("reference_height_px"), 0);
    return reference > 0 ? reference : 1080;
}

double SceneGeometry::mainOutputScale() const {
    const double reference = mainReferenceHeight();
    const QJsonArray resolution = state_.mainCanvas().value("resolution").toArray();
    const double out = resolution.size() > 1 ? numberOr(resolution.at(1), reference) : reference;
    return std::max(std::min(out / reference, 4.0), 0.25);
}

// A chat overlay is laid out in whole output pixels, 40 to 4096 per side, and measured back in
// reference pixels.
QSizeF SceneGeometry::chatOverlayPixels(const QJsonObject& source) const {
    const double mref = mainReferenceHeight();
    const double f = mainOutputScale();
    const QPointF s = valueVec2(source, "size", {0.5, 0.75});
    auto side = [&](double v) {
        return std::max(std::clamp(std::round(v * mref * f), 1.0, 4096.0), 40.0) / f;
    };
    return {side(s.x()), side(s.y())};
}

QPointF SceneGeometry::liveScale(const QJsonObject& item) const {
    const QJsonObject content = item.value("content").toObject();
    if (content.value("kind").toString() != "source") {
        return {1, 1};
    }
    const QJsonObject own = state_.source(content.value("source").toString());
    const QJsonObject resolved = resolveShownSource(state_, own);
    const QJsonObject& source = resolved.isEmpty() ? own : resolved;
    QSize live;
    if (!liveSize(source.value("id").toString(), &live)) {
        return {1, 1};
    }
    return captureLiveScale(source, live);
}

QFont sourceFont(const QJsonObject& source, double ref) {
    QString family = valueText(source, "font_family");
    if (family.isEmpty()) {
        family = QStringLiteral("Inter");
    }
    const QString display = displayFontFamily(family);
    QFont font(display.isEmpty() ? resolveFontFamily(family) : display);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(valueFloat(source, "size", 0.06) * ref))));
    font.setWeight(static_cast<QFont::Weight>(
        std::clamp(static_cast<int>(valueFloat(source, "weight", 600)), 1, 1000)));
    font.setItalic(false);
    return font;
}

double editCanvasAspect(const StateReaders& state) {
    return aspectOf(state.editCanvas());
}

LayerPlacement SceneGeometry::placementTransform(const QJsonObject& stored,
                                                 QSizeF canvasSize) const {
    canvasSize = orCanvas(canvasSize);
    // A moving layer is placed where its move is now, as the renderer draws it.
    const QJsonObject item = itemNow(stored);
    LayerPlacement result;
    result.contentSize = measuredSize(item, canvasSize);
    const QSizeF content = result.contentSize;
    const QJsonObject placement = item.value("placement").toObject();
    if (placement.value("kind").toString() == "full_canvas") {
        const QTransform scale = QTransform::fromScale(
            (canvasSize.width() / canvasSize.height()) / content.width(), 1.0 / content.height());
        result.transform = scale;
        result.flatTransform = scale;
        result.sourceRect = QRectF(QPointF(0, 0), content);
        result.valid = true;
        return result;
    }
    const QJsonObject t = placement.value("transform").toObject();
    const QPointF pos = loosePair(t.value("pos"), {0, 0});
    const QPointF anchor = exactPair(t.value("anchor"), {0, 0});
    QPointF scale = exactPair(t.value("scale"), {1, 1});
    const double rotation = numberOr(t.value("rotation"), 0);
    const double skew = numberOr(t.value("skew"), 0);
    const QJsonObject bounds = t.value("bounds").toObject();

    QSizeF box(content.width() * std::abs(scale.x()), content.height() * std::abs(scale.y()));
    QPointF offset(0, 0);
    bool crop = false;
    if (!bounds.isEmpty()) {
        const QPointF b = loosePair(bounds.value("size"), {0, 0});
        double rx = b.x() / content.width();
        double ry = b.y() / content.height();
        const QString kind = bounds.value("kind").toString();
        if (kind == "fit") {
            rx = ry = std::min(rx, ry);
        } else if (kind == "fill") {
            rx = ry = std::max(rx, ry);
        } else if (kind == "scale_to_width") {
            ry = rx;
        } else if (kind == "scale_to_height") {
            rx = ry;
        } else if (kind == "max_only") {
            rx = ry = std::min(1.0, std::min(rx, ry));
        }
        const QSizeF fitted(content.width() * rx, content.height() * ry);
        const QPointF stretch = exactPair(bounds.value("stretch"), {1, 1});
        const QPointF align = loosePair(bounds.value("align"), {0.5, 0.5});
        offset = QPointF(align.x() * (b.x() - fitted.width()) * stretch.x(),
                         align.y() * (b.y() - fitted.height()) * stretch.y());
        box = QSizeF(b.x() * stretch.x(), b.y() * stretch.y());
        scale = QPointF(signOf(scale.x()) * rx * stretch.x(), signOf(scale.y()) * ry * stretch.y());
        crop = bounds.value("crop_to_bounds").toBool(false);
    }
    const QPointF flip(scale.x() < 0 ? content.width() * -scale.x() : 0,
                       scale.y() < 0 ? content.height() * -scale.y() : 0);
    result.sourceRect = QRectF(QPointF(0, 0), content);
    if (crop) {
        const double x0 = -(flip.x() + offset.x()) / scale.x();
        const double x1 = (box.width() - flip.x() - offset.x()) / scale.x();
        const double y0 = -(flip.y() + offset.y()) / scale.y();
        const double y1 = (box.height() - flip.y() - offset.y()) / scale.y();
        result.sourceRect =
            QRectF(QPointF(std::max(std::min(x0, x1), 0.0), std::max(std::min(y0, y1), 0.0)),
                   QPointF(std::min(std::max(x0, x1), content.width()),
                           std::min(std::max(y0, y1), content.height())));
    }
    QTransform m;
    m.translate(pos.x(), pos.y());
    m.rotate(rotation);
    if (skew != 0) {
        m.shear(std::tan(skew * M_PI / 180.0), 0);
    }
    m.translate(-anchor.x() * box.width(), -anchor.y() * box.height());
    m.translate(offset.x(), offset.y());
    m.translate(flip.x(), flip.y());
    m.scale(scale.x(), scale.y());
    result.transform = m;
    result.flatTransform = m;
    result.perspective =
        threeDTurn(t, pos, m.map(result.sourceRect.topLeft()), m.map(result.sourceRect.topRight()),
                   m.map(result.sourceRect.bottomRight()), m.map(result.sourceRect.bottomLeft()));
    if (!result.perspective.isIdentity()) {
        result.transform = m * result.perspective;
    }
    result.valid = true;
    return result;
}

QTransform SceneGeometry::nestedContentTransform(const QJsonObject& item, QSizeF outerSize) const {
    outerSize = orCanvas(outerSize);
    const QSizeF inner = frameSize(item.value("content").toObject().value("scene").toString());
    const QJsonObject crop = itemNow(item).value("crop").toObject();
    const double c = 1.0 / std::max(inner.height() * referenceHeight(), 1e-9);
    const double k = inner.height() / outerSize.height();
    QTransform result;
    result.scale(k, k);
    result.translate(-crop.value("left").toDouble(0) * c, -crop.value("top").toDouble(0) * c);
    return result;
}

bool SceneGeometry::itemTransform(const QString& sceneId, const QStringList& path, QSizeF* outSize,
                                  QTransform* outTransform, QString* outScene) const {
    QSizeF size = sceneSize(sceneId);
    QTransform m;
    QString current = sceneId;
    for (const QString& id : path) {
        QJsonObject item;
        for (const QJsonValue& candidate : layoutItems(current)) {
            if (candidate.toObject().value("id").toString() == id) {
                item = candidate.toObject();
            }
        }
        const QJsonObject content = item.value("content").toObject();
        if (content.value("kind").toString() != "scene") {
            return false;
        }
        const LayerPlacement p = placementTransform(item, size);
        if (!p.valid) {
            return false;
        }
        current = content.value("scene").toString();
        const QSizeF inner = frameSize(current);
        const QTransform n = nestedContentTransform(item, size);
        m = n * p.transform * m;
        size = inner;
    }
    if (outSize != nullptr) {
        *outSize = size;
    }
    if (outTransform != nullptr) {
        *outTransform = m;
    }
    if (outScene != nullptr) {
        *outScene = current;
    }
    return true;
}

bool SceneGeometry::pathTo(const QString& sceneId, const QString& itemId, QStringList* outPath,
                           QString* outScene, QJsonObject* outItem, const QStringList& hint) const {
    if (itemId.isEmpty()) {
        return false;
    }
    QStringList path;
    if (!search(sceneId, itemId, 0, path, outScene, outItem, hint)) {
        return false;
    }
    if (outPath != nullptr) {
        *outPath = path;
    }
    return true;
}

int SceneGeometry::useCount(const QString& sceneId) const {
    int count = 0;
    for (const QString& scene : state_.sceneOrder()) {
        for (const QJsonValue& value : layoutItems(scene)) {
            const QJsonObject content = value.toObject().value("content").toObject();
            if (content.value("kind").toString() == "scene" &&
                content.value("scene").toString() == sceneId) {
                ++count;
                break;
            }
        }
    }
    return count;
}

bool SceneGeometry::pictureMoving(const QString& sceneId) const {
    return movingIn(sceneId, QDateTime::currentMSecsSinceEpoch(), 0);
}

bool SceneGeometry::movingIn(const QString& sceneId, qint64 nowMs, int depth) const {
    if (depth > kDrawDepth) {
        return false;
    }
    for (const QJsonValue& value : layoutItems(sceneId)) {
        const QJsonObject item = value.toObject();
        // A hide runs on a layer that already counts as hidden.
        if (itemAnimating(item, nowMs)) {
            return true;
        }
        if (!item.value("visible").toBool(true)) {
            continue;
        }
        const QJsonObject content = item.value("content").toObject();
        if (content.value("kind").toString() == "scene") {
            if (movingIn(content.value("scene").toString(), nowMs, depth + 1)) {
                return true;
            }
            continue;
        }
        const QJsonObject source = state_.source(content.value("source").toString());
        if (source.value("type_id").toString() == QLatin1String("tandra.timer") &&
            timerState(source).value("running").toBool()) {
            return true;
        }
    }
    return false;
}

bool SceneGeometry::search(const QString& sceneId, const QString& itemId, int depth,
                           QStringList& path, QString* outScene, QJsonObject* outItem,
                           const QStringList& hint) const {
    if (depth >= kSearchDepth) {
        return false;
    }
    const QJsonArray items = layoutItems(sceneId);
    for (const QJsonValue& value : items) {
        if (value.toObject().value("id").toString() == itemId) {
            if (outScene != nullptr) {
                *outScene = sceneId;
            }
            if (outItem != nullptr) {
                *outItem = value.toObject();
            }
            return true;
        }
    }
    QList<QJsonObject> sceneLayers;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value("content").toObject().value("kind").toString() != "scene") {
            continue;
        }
        if (hint.size() > depth && item.value("id").toString() == hint.at(depth)) {
            sceneLayers.prepend(item);
        } else {
            sceneLayers.append(item);
        }
    }
    for (const QJsonObject& layer : sceneLayers) {
        path.append(layer.value("id").toString());
        if (search(layer.value("content").toObject().value("scene").toString(), itemId, depth + 1,
                   path, outScene, outItem, hint)) {
            return true;
        }
        path.removeLast();
    }
    return false;
}

namespace {

// The slot may be asked from any thread; installs come from the GUI thread.
std::mutex& liveSizeMutex() {
    static std::mutex mutex;
    return mutex;
}
LiveSizeProvider& liveSizeSlot() {
    static LiveSizeProvider slot;
    return slot;
}

}  // namespace

void SceneGeometry::setLiveSizeProvider(QObject* owner, LiveSizeProvider provider) {
    LiveSizeProvider guarded = [guard = QPointer<QObject>(owner), provider = std::move(provider)](
                                   const QString& id, QSize* size) {
        return !guard.isNull() && provider && provider(id, size);
    };
    std::lock_guard lock(liveSizeMutex());
    liveSizeSlot() = std::move(guarded);
}

bool liveSize(const QString& sourceId, QSize* size) {
    const LiveSizeProvider provider = liveSizeProvider();
    return provider && provider(sourceId, size);
}

LiveSizeProvider liveSizeProvider() {
    std::lock_guard lock(liveSizeMutex());
    return liveSizeSlot();
}

}  // namespace tandra
