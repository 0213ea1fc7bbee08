#include "preview/geometry/source_kinds.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <array>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

constexpr int kShownSourceSteps = 8;

bool followsAnother(const QString& typeId) {
    return typeId == QLatin1String("tandra.mirror") || typeId == QLatin1String("tandra.dynamic") ||
           typeId == QLatin1String("tandra.switcher");
}

bool isClippedItem(const QJsonObject& item) {
    return item.value("clip").toObject().value("to_below").toBool(false);
}

bool isDividerItem(const QJsonObject& item) {
    return item.value("content").toObject().value("kind").toString() == QLatin1String("divider");
}

// A slideshow's list entry: a path, or {"value": path, "hidden": bool}.
QString listedPath(const QJsonValue& entry) {
    if (entry.isString()) {
        return entry.toString();
    }
    const QJsonObject object = entry.toObject();
    if (object.value("hidden").toBool(false)) {
        return {};
    }
    return object.value("value").toString();
}

}  // namespace

QColor valueColor(const QJsonObject& source, const QString& key, const QColor& fallback) {
    const QJsonObject value = sourceValues(source, key);
    if (value.value("t").toString() != "color") {
        return fallback;
    }
    const QJsonObject v = value.value("v").toObject();
    auto part = [&](const char* name, double otherwise) {
        return static_cast<float>(std::clamp(v.value(name).toDouble(otherwise), 0.0, 1.0));
    };
    return QColor::fromRgbF(part("r", 0), part("g", 0), part("b", 0), part("a", 1));
}

bool isTextType(const QString& typeId) {
    return typeId == QLatin1String("tandra.text") || typeId == QLatin1String("tandra.timer");
}

bool drawnTypeHere(const QString& typeId) {
    static const std::array<QLatin1String, 8> drawn = {
        QLatin1String("tandra.color"),     QLatin1String("tandra.image"),
        QLatin1String("tandra.text"),      QLatin1String("tandra.timer"),
        QLatin1String("tandra.slideshow"), QLatin1String("tandra.aurora"),
        QLatin1String("tandra.blur_box"),  QLatin1String("tandra.visualizer")};
    return std::ranges::find(drawn, typeId) != drawn.end();
}

bool isCaptureType(const QString& typeId) {
    return typeId == QLatin1String("tandra.display_capture") ||
           typeId == QLatin1String("tandra.window_capture") ||
           typeId == QLatin1String("tandra.game_capture");
}

bool isLiveSizedType(const QString& typeId) {
    static const std::array<QLatin1String, 6> live = {
        QLatin1String("tandra.spout"),   QLatin1String("tandra.ndi"),
        QLatin1String("tandra.media"),   QLatin1String("tandra.camera"),
        QLatin1String("tandra.browser"), QLatin1String("tandra.chat")};
    return std::ranges::find(live, typeId) != live.end() || isCaptureType(typeId) ||
           typeId.startsWith(QLatin1String("plugin."));
}

QJsonObject resolveShownSource(const StateReaders& state, const QJsonObject& source) {
    QJsonObject current = source;
    for (int step = 0; step <= kShownSourceSteps; ++step) {
        if (current.isEmpty() || !followsAnother(current.value("type_id").toString())) {
            return current;
        }
        if (step == kShownSourceSteps) {
            break;
        }
        const QString next = valueText(current, "source");
        if (next.isEmpty()) {
            return {};
        }
        current = state.source(next);
    }
    return {};
}

QStringList slideshowFiles(const QJsonObject& source) {
    static const QStringList pictures = {"*.png",  "*.jpg", "*.jpeg", "*.gif", "*.bmp",
                                         "*.webp", "*.tga", "*.tif",  "*.tiff"};
    QStringList files;
    for (const QJsonValue& entry : valueJson(source, "files").toArray()) {
        const QString path = listedPath(entry);
        if (path.isEmpty()) {
            continue;
        }
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << path;
            continue;
        }
        QDir folder(info.absoluteFilePath());
        folder.setNameFilters(pictures);
        folder.setFilter(QDir::Files);
        folder.setSorting(QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& file : folder.entryInfoList()) {
            files << file.absoluteFilePath();
        }
    }
    return files;
}

bool imageVariesWhenShown(const QJsonObject& source) {
    if (source.value("type_id").toString() != QLatin1String("tandra.image")) {
        return false;
    }
    if (valueJson(source, "random_pick").toBool(false)) {
        return true;
    }
    for (const QJsonValue& value : source.value("filters").toArray()) {
        const QJsonObject filter = value.toObject();
        const QJsonValue enabled = filter.value("enabled");
        if ((!enabled.isBool() || enabled.toBool()) &&
            filter.value("type_id").toString() == QLatin1String("tandra.filter.develop") &&
            valueJson(filter, "trigger").toString() != QLatin1String("replay")) {
            return true;
        }
    }
    return false;
}

int clipBase(const QJsonArray& items, int index) {
    for (int i = std::min(index, static_cast<int>(items.size())) - 1; i >= 0; --i) {
        const QJsonObject below = items.at(i).toObject();
        if (!isDividerItem(below) && !isClippedItem(below)) {
            return i;
        }
    }
    return -1;
}

bool clippedToBelow(const QJsonArray& items, int index) {
    return index >= 0 && index < items.size() && isClippedItem(items.at(index).toObject()) &&
           clipBase(items, index) >= 0;
}

QPainterPath lookShapePath(const QRectF& rect, const QJsonObject& look, double scale) {
    QPainterPath path;
    const QString shape = look.value("shape").toString(QStringLiteral("rounded"));
    const double half = std::min(rect.width(), rect.height()) / 2;
    if (look.isEmpty() || shape == QLatin1String("square")) {
        path.addRect(rect);
        return path;
    }
    if (shape == QLatin1String("circle")) {
        path.addEllipse(rect);
        return path;
    }
    if (shape == QLatin1String("pill")) {
        path.addRoundedRect(rect, half, half);
        return path;
    }
    // Rounded: top-left, top-right, bottom-right, bottom-left.
    std::array<double, 4> r{};
    const QJsonArray radii = look.value("radii").toArray();
    const bool four = radii.size() == 4 &&
                      std::ranges::all_of(radii, [](const QJsonValue& v) { return v.isDouble(); });
    for (int i = 0; i < 4; ++i) {
        const double px = four ? radii.at(i).toDouble() : look.value("radius").toDouble(0);
        r[i] = std::clamp(px * scale, 0.0, half);
    }
    if (std::ranges::all_of(r, [](double v) { return v <= 0; })) {
        path.addRect(rect);
        return path;
    }
    const double x0 = rect.left();
    const double y0 = rect.top();
    const double x1 = rect.right();
    const double y1 = rect.bottom();
    path.moveTo(x0 + r[0], y0);
    path.lineTo(x1 - r[1], y0);
    path.arcTo(QRectF(x1 - 2 * r[1], y0, 2 * r[1], 2 * r[1]), 90, -90);
    path.lineTo(x1, y1 - r[2]);
    path.arcTo(QRectF(x1 - 2 * r[2], y1 - 2 * r[2], 2 * r[2], 2 * r[2]), 0, -90);
    path.lineTo(x0 + r[3], y1);
    path.arcTo(QRectF(x0, y1 - 2 * r[3], 2 * r[3], 2 * r[3]), 270, -90);
    path.lineTo(x0, y0 + r[0]);
    path.arcTo(QRectF(x0, y0, 2 * r[0], 2 * r[0]), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace tandra
