#include "preview/geometry/content_crop.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

constexpr double kMostCropPixels = 16384;

// Halves away from zero, as the renderer rounds.
double wholePixels(double v) {
    return std::round(v);
}

double cropValue(const QJsonObject& values, const char* key) {
    return wholePixels(values.value(key).toObject().value("v").toDouble(0));
}

}  // namespace

QSizeF applyCropFilters(const QJsonArray& filters, QSizeF px) {
    double w = wholePixels(px.width());
    double h = wholePixels(px.height());
    bool applied = false;
    for (const QJsonValue& value : filters) {
        const QJsonObject filter = value.toObject();
        if (filter.value("type_id").toString() != QLatin1String("tandra.filter.crop") ||
            filter.value("enabled").toBool(true) == false) {
            continue;
        }
        const QJsonObject values = filter.value("props").toObject().value("values").toObject();
        double nw = 0;
        double nh = 0;
        if (values.value("absolute").toObject().value("v").toBool(false)) {
            nw = cropValue(values, "width");
            nh = cropValue(values, "height");
        } else {
            nw = w - cropValue(values, "left") - cropValue(values, "right");
            nh = h - cropValue(values, "top") - cropValue(values, "bottom");
        }
        w = std::clamp(nw, 1.0, kMostCropPixels);
        h = std::clamp(nh, 1.0, kMostCropPixels);
        applied = true;
    }
    return applied ? QSizeF(w, h) : px;
}

QSize layoutSizeSetting(const QJsonObject& source) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d+)\\s*[xX\u00d7]\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(valueText(source, "layout_size"));
    if (!match.hasMatch()) {
        return {};
    }
    bool wideOk = false;
    bool highOk = false;
    const int w = match.captured(1).toInt(&wideOk);
    const int h = match.captured(2).toInt(&highOk);
    if (!wideOk || !highOk || w < 1 || h < 1) {
        return {};
    }
    return {w, h};
}

QSize cameraLayoutSize(const QJsonObject& source) {
    if (source.value("type_id").toString() != QLatin1String("tandra.camera")) {
        return {};
    }
    return layoutSizeSetting(source);
}

QSize captureLayoutSize(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    if (type != QLatin1String("tandra.display_capture") &&
        type != QLatin1String("tandra.window_capture") &&
        type != QLatin1String("tandra.game_capture")) {
        return {};
    }
    return layoutSizeSetting(source);
}

QPointF captureLiveScale(const QJsonObject& source, QSize live) {
    const QSize layout = captureLayoutSize(source);
    if (!layout.isValid() || live.isEmpty()) {
        return {1, 1};
    }
    return {static_cast<double>(live.width()) / layout.width(),
            static_cast<double>(live.height()) / layout.height()};
}

QSize inputOverlaySize(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    static QHash<QString, std::pair<QDateTime, QSize>> sizes;
    const QDateTime modified = info.lastModified();
    const auto known = sizes.constFind(path);
    if (known != sizes.constEnd() && known->first == modified) {
        return known->second;
    }
    const QJsonObject answer =
        QJsonDocument::fromJson(takeCoreString(core_input_layout_info(path.toUtf8().constData())))
            .object();
    QSize size;
    if (!answer.contains("error")) {
        const int w = answer.value("width").toInt(0);
        const int h = answer.value("height").toInt(0);
        if (w > 0 && h > 0) {
            size = QSize(w, h);
        }
    }
    if (sizes.size() >= 4096) {
        sizes.clear();
    }
    sizes.insert(path, {modified, size});
    return size;
}

}  // namespace tandra
