#include "inspector/sections/look_record.h"

#include <QCoreApplication>

#include <algorithm>

namespace tandra::look {

namespace {

constexpr int kMostColors = 8;

QString tr(const char* text, int n = -1) {
    return QCoreApplication::translate("tandra::LookSection", text, nullptr, n);
}

}  // namespace

QJsonObject colorJson(const QColor& color) {
    return {{"r", static_cast<double>(color.redF())},
            {"g", static_cast<double>(color.greenF())},
            {"b", static_cast<double>(color.blueF())},
            {"a", 1.0}};
}

QColor colorFromJson(const QJsonValue& value) {
    const QJsonObject c = value.toObject();
    return QColor::fromRgbF(static_cast<float>(c.value("r").toDouble(0)),
                            static_cast<float>(c.value("g").toDouble(0)),
                            static_cast<float>(c.value("b").toDouble(0)));
}

bool hasFourRadii(const QJsonObject& look) {
    const QJsonValue radii = look.value("radii");
    return radii.isArray() && radii.toArray().size() == 4;
}

std::array<double, 4> radiiOf(const QJsonObject& look) {
    std::array<double, 4> r{};
    if (hasFourRadii(look)) {
        const QJsonArray radii = look.value("radii").toArray();
        for (int i = 0; i < 4; ++i) {
            r[i] = radii.at(i).toDouble(0);
        }
    } else {
        r.fill(look.value("radius").toDouble(0));
    }
    return r;
}

QString shapeKey(const QJsonObject& look) {
    const QString shape = look.value("shape").toString(QStringLiteral("rounded"));
    if (shape != QLatin1String("rounded")) {
        return shape;
    }
    const auto r = radiiOf(look);
    return std::ranges::any_of(r, [](double v) { return v > 0; }) ? QStringLiteral("rounded")
                                                                   : QStringLiteral("square");
}

bool isPlain(const QJsonObject& look) {
    const QString shape = look.value("shape").toString(QStringLiteral("rounded"));
    if (shape != QLatin1String("rounded") || look.contains("border") ||
        look.value("radius").toDouble(0) > 0) {
        return false;
    }
    for (const QJsonValue& r : look.value("radii").toArray()) {
        if (r.toDouble(0) > 0) {
            return false;
        }
    }
    return true;
}

QJsonObject newBorder() {
    return {{"width", 6},
            {"colors", QJsonArray{colorJson(QColor(140, 240, 255))}},
            {"glow", 0},
            {"motion", "still"},
            {"period_ms", 2000}};
}

QJsonObject gradientBorder() {
    return {{"width", 6}, {"glow", 0}, {"motion", "still"}, {"period_ms", 2000}};
}

QJsonObject withShape(QJsonObject look, const QString& shape) {
    if (shape == QLatin1String("square")) {
        look.insert("shape", "rounded");
        look.insert("radius", 0);
    } else if (shape == QLatin1String("rounded")) {
        look.insert("shape", "rounded");
        if (look.value("radius").toDouble(0) <= 0) {
            look.insert("radius", 24);
        }
    } else {
        look.insert("shape", shape);
    }
    return look;
}

QJsonObject withRadius(QJsonObject look, int radius) {
    look.insert("shape", "rounded");
    look.insert("radius", radius);
    look.remove("radii");
    return look;
}

QJsonObject withCorner(QJsonObject look, int corner, int radius) {
    auto r = radiiOf(look);
    r[std::clamp(corner, 0, 3)] = radius;
    look.insert("shape", "rounded");
    look.insert("radii", QJsonArray{r[0], r[1], r[2], r[3]});
    return look;
}

QJsonObject withLinkedCorners(QJsonObject look, bool linked) {
    look.insert("shape", "rounded");
    double r = look.value("radius").toDouble(0);
    if (linked) {
        if (hasFourRadii(look)) {
            const auto radii = radiiOf(look);
            r = std::max(0.0, *std::ranges::max_element(radii));
        }
        look.insert("radius", r);
        look.remove("radii");
    } else {
        look.insert("radii", QJsonArray{r, r, r, r});
    }
    return look;
}

QJsonObject withBorderOn(QJsonObject look, bool on, const QJsonObject& border) {
    if (!on) {
        look.remove("border");
    } else if (!look.contains("border")) {
        look.insert("border", border);
    }
    return look;
}

QJsonObject withWidth(QJsonObject border, int width) {
    border.insert("width", width);
    return border;
}

QJsonObject withAlign(QJsonObject border, const QString& align) {
    if (align == QLatin1String("outside")) {
        border.remove("align");
    } else {
        border.insert("align", align);
    }
    return border;
}

QJsonObject withAddedColor(QJsonObject border, const QColor& color) {
    QJsonArray colors = border.value("colors").toArray();
    if (colors.size() < kMostColors) {
        colors.append(colorJson(color));
    }
    border.insert("colors", colors);
    return border;
}

QJsonObject withChangedColor(QJsonObject look, int index, const QColor& color) {
    if (!look.contains("border")) {
        return look;
    }
    QJsonObject border = look.value("border").toObject();
    QJsonArray colors = border.value("colors").toArray();
    if (index < 0 || colors.size() <= index) {
        return look;
    }
    colors.replace(index, colorJson(color));
    border.insert("colors", colors);
    look.insert("border", border);
    return look;
}

QJsonObject withoutColor(QJsonObject look, int index) {
    if (!look.contains("border")) {
        return look;
    }
    QJsonObject border = look.value("border").toObject();
    QJsonArray colors = border.value("colors").toArray();
    if (index < 0 || colors.size() <= 1 || colors.size() <= index) {
        return look;
    }
    colors.removeAt(index);
    border.insert("colors", colors);
    look.insert("border", border);
    return look;
}

QJsonObject withGradient(QJsonObject look, const QList<QColor>& colors) {
    QJsonObject border =
        look.contains("border") ? look.value("border").toObject() : gradientBorder();
    QJsonArray list;
    for (const QColor& color : colors) {
        list.append(colorJson(color));
    }
    border.insert("colors", list);
    look.insert("border", border);
    return look;
}

QJsonObject withPreset(QJsonObject look, const QJsonObject& preset) {
    for (const char* key : {"shape", "radius", "radii", "border"}) {
        if (preset.contains(key)) {
            look.insert(key, preset.value(key));
        } else {
            look.remove(key);
        }
    }
    return look;
}

QString batchLabel(const QString& label, int layers) {
    return layers > 1 ? tr("%1 (%n layers)", layers).arg(label) : label;
}

QJsonObject lookCommand(const QString& itemId, const QJsonObject& look) {
    return {{"cmd", "set_item_look"},
            {"item", itemId},
            {"look", isPlain(look) ? QJsonValue(QJsonValue::Null) : QJsonValue(look)}};
}

}  // namespace tandra::look
