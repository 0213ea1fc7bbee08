#include "inspector/layer_size.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <cmath>

#include "inspector/placement_form.h"
#include "preview/geometry/stretch_bounds.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

double factor(const QJsonArray& pair, int axis) {
    return pair.size() == 2 ? pair.at(axis).toDouble(1) : 1.0;
}

// `other` scaled as a length going from `before` to `now`; unchanged when `before` is nothing.
double proportional(double other, double before, double now) {
    return std::abs(before) < 1e-12 ? other : now / before * other;
}

bool known(QSizeF content) {
    return content.width() > 0 && content.height() > 0;
}

// The undo label of a source drawn at its own size; empty for every other type.
QString ownSizeLabel(const QString& typeId) {
    if (typeId == "tandra.color") {
        return tr("Resize color");
    }
    if (typeId == "tandra.aurora") {
        return tr("Resize aurora");
    }
    if (typeId == "tandra.blur_box") {
        return tr("Resize blur box");
    }
    if (typeId == "tandra.chat") {
        return tr("Chat box size");
    }
    if (typeId == "tandra.visualizer") {
        return tr("Resize visualizer");
    }
    return {};
}

}  // namespace

bool keepAspectByDefault(const QString& typeId) {
    static const QStringList types{"tandra.image",           "tandra.slideshow",
                                   "tandra.media",           "tandra.camera",
                                   "tandra.display_capture", "tandra.window_capture",
                                   "tandra.game_capture",    "tandra.browser",
                                   "tandra.spout",           "tandra.mirror",
                                   "tandra.dynamic",         "tandra.switcher",
                                   "tandra.input_overlay",   "scene"};
    return types.contains(typeId) || typeId.startsWith("obs.") || typeId.startsWith("plugin.");
}

bool keepsAspect(const QJsonObject& item, const QString& typeId) {
    const QJsonValue own = item.value("keep_aspect");
    return own.isBool() ? own.toBool() : keepAspectByDefault(typeId);
}

QSizeF layerFrameSize(const QJsonObject& transform, QSizeF content) {
    const QJsonObject bounds = transform.value("bounds").toObject();
    if (!bounds.isEmpty()) {
        const QJsonArray size = bounds.value("size").toArray();
        const QJsonArray stretch = bounds.value("stretch").toArray();
        return {size.at(0).toDouble() * factor(stretch, 0),
                size.at(1).toDouble() * factor(stretch, 1)};
    }
    const QJsonArray scale = transform.value("scale").toArray();
    return {content.width() * std::abs(factor(scale, 0)),
            content.height() * std::abs(factor(scale, 1))};
}

QList<FormField> sizeRows(const QJsonObject& item, QSizeF content, double frameHeight) {
    const QJsonObject transform = freeTransform(item);
    if (transform.isEmpty()) {
        return {};
    }
    // Unknown content (an invalid size) shows nothing rather than a negative size.
    const QSizeF size = known(content) || !transform.value("bounds").toObject().isEmpty()
                            ? layerFrameSize(transform, content) * frameHeight
                            : QSizeF(0, 0);
    QList<FormField> rows;
    const char* keys[] = {"width", "height"};
    const QString labels[] = {tr("Width"), tr("Height")};
    const QString tips[] = {tr("Width on the canvas, in pixels"),
                            tr("Height on the canvas, in pixels")};
    for (int axis = 0; axis < 2; ++axis) {
        FormField field;
        field.key = QLatin1String(keys[axis]);
        field.kind = FormField::Kind::Number;
        field.label = labels[axis];
        field.typedKind = QStringLiteral("float");
        field.minimum = 1;
        field.maximum = 100000;
        field.suffix = QStringLiteral(" px");
        field.tooltip = tips[axis];
        field.undoLabel = tr("Resize layer");
        field.disabled = !known(content);
        field.shown = std::round(axis == 0 ? size.width() : size.height());
        rows << field;
    }
    return rows;
}

QJsonObject withSizeAxis(const QJsonObject& transform, QSizeF natural, int axis, double length,
                         bool keep) {
    // A box that fits its picture would leave the picture as it is along one side: it becomes
    // a stretch box of the picture's size and place first, so the typed side stretches it.
    QJsonObject out = keep ? transform : toStretchBounds(transform, natural);
    const int other = 1 - axis;
    QJsonObject bounds = out.value("bounds").toObject();
    if (bounds.isEmpty()) {
        const double side = axis == 0 ? natural.width() : natural.height();
        if (!(side > 0)) {
            return out;
        }
        QJsonArray scale = out.value("scale").toArray();
        if (scale.size() != 2) {
            scale = QJsonArray{1, 1};
        }
        const double old = scale.at(axis).toDouble(1);
        // A flipped side stays flipped.
        const double now = (old < 0 ? -1.0 : 1.0) * length / side;
        if (keep) {
            scale[other] = proportional(scale.at(other).toDouble(1), std::abs(old), std::abs(now));
        }
        scale[axis] = now;
        out.insert("scale", scale);
        return out;
    }
    QJsonArray size = bounds.value("size").toArray();
    while (size.size() < 2) {
        size.append(0);
    }
    const double before = size.at(axis).toDouble(0);
    // The length is shown with the box's stretch: the box itself takes it without.
    const double boxLength =
        length / std::max(factor(bounds.value("stretch").toArray(), axis), 1e-12);
    if (keep) {
        size[other] = proportional(size.at(other).toDouble(0), before, boxLength);
    }
    size[axis] = boxLength;
    bounds.insert("size", size);
    out.insert("bounds", bounds);
    return out;
}

SizeEdit resizeLayer(const QJsonObject& item, const QString& typeId, int axis, double pixels,
                     double frameHeight, QSizeF content) {
    SizeEdit edit;
    const QJsonObject transform = freeTransform(item);
    if (pixels < 1 || !known(content) || transform.isEmpty() || frameHeight <= 0) {
        return edit;
    }
    const double wanted = pixels / frameHeight;
    const bool keep = keepsAspect(item, typeId);
    const QString ownLabel = ownSizeLabel(typeId);
    if (!ownLabel.isEmpty() && transform.value("bounds").toObject().isEmpty()) {
        // The source is drawn at a size of its own: that size changes, the scale stays.
        const QJsonArray scale = transform.value("scale").toArray();
        const double shownFactor = std::max(std::abs(factor(scale, axis)), 1e-12);
        QSizeF size = content;
        const double side = wanted / shownFactor;
        const double before = axis == 0 ? size.width() : size.height();
        if (axis == 0) {
            size.setWidth(side);
        } else {
            size.setHeight(side);
        }
        if (keep && before > 1e-12) {
            if (axis == 0) {
                size.setHeight(size.height() * side / before);
            } else {
                size.setWidth(size.width() * side / before);
            }
        }
        edit.valid = true;
        edit.sourceSize = true;
        edit.size = size;
        edit.undoLabel = ownLabel;
        return edit;
    }
    edit.valid = true;
    edit.transform = withSizeAxis(transform, content, axis, wanted, keep);
    edit.undoLabel = tr("Resize layer");
    return edit;
}

}  // namespace tandra
