#include "looks/border_store.h"

#include <QCoreApplication>
#include <QJsonArray>

#include "looks/named_entries.h"
#include "preview/geometry/source_kinds.h"

namespace tandra::borders {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::borders", text);
}

BorderPreset builtIn(const char* name, const char* shape, int radius, int width,
                     std::initializer_list<const char*> colors, int angle, int glow,
                     const char* motion, int periodMs) {
    QJsonArray list;
    for (const char* color : colors) {
        list.append(hexColor(QString::fromLatin1(color), 1));
    }
    const QJsonObject border{{"width", width}, {"colors", list},   {"angle", angle},
                             {"glow", glow},   {"motion", motion}, {"period_ms", periodMs}};
    return {tr(name), QJsonObject{{"shape", shape}, {"radius", radius}, {"border", border}}, true};
}

looks::StoreResult written(bool ok) {
    return ok ? looks::StoreResult::Stored : looks::StoreResult::NotWritten;
}

}  // namespace

QString filePath() {
    return looks::libraryPath(QStringLiteral("borders.json"));
}

QList<BorderPreset> builtIns() {
    return {
        builtIn(QT_TRANSLATE_NOOP("tandra::borders", "Tandra Gold"), "rounded", 24, 6,
                {"#F6E3B4", "#E9B96E", "#F2C7CF", "#D99A6C"}, 0, 10, "move", 6000),
        builtIn(QT_TRANSLATE_NOOP("tandra::borders", "Clean white"), "rounded", 16, 3,
                {"#FFFFFF"}, 0, 0, "still", 2000),
        builtIn(QT_TRANSLATE_NOOP("tandra::borders", "Neon pulse"), "rounded", 20, 4,
                {"#FF00CC", "#3333FF", "#00FFF0"}, 45, 18, "pulse", 2400),
        builtIn(QT_TRANSLATE_NOOP("tandra::borders", "Camera circle"), "circle", 0, 6,
                {"#FFFFFF"}, 0, 8, "still", 2000),
    };
}

QList<BorderPreset> saved() {
    QList<BorderPreset> list;
    for (const QJsonValue& element : looks::readLibrary(filePath())) {
        const QJsonObject object = element.toObject();
        BorderPreset preset{object.value("name").toString().trimmed(),
                            presetLook(object.value("look").toObject()), false};
        if (!preset.name.isEmpty() && hasColors(preset.look)) {
            list.append(preset);
        }
    }
    return list;
}

QList<BorderPreset> all() {
    return builtIns() + saved();
}

bool isBuiltInName(const QString& name) {
    for (const BorderPreset& preset : builtIns()) {
        if (preset.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QJsonObject presetLook(const QJsonObject& look) {
    QJsonObject kept{{"shape", look.value("shape").toString(QStringLiteral("rounded"))},
                     {"radius", look.value("radius").toDouble(0)}};
    const QJsonValue radii = look.value("radii");
    if (radii.isArray() && radii.toArray().size() == 4) {
        kept.insert("radii", radii);
    }
    if (look.contains("border")) {
        kept.insert("border", look.value("border").toObject());
    }
    return kept;
}

bool hasColors(const QJsonObject& look) {
    return !look.value("border").toObject().value("colors").toArray().isEmpty();
}

looks::StoreResult save(const BorderPreset& preset) {
    const QString name = preset.name.trimmed();
    if (name.isEmpty() || isBuiltInName(preset.name) || !hasColors(preset.look)) {
        return looks::StoreResult::Refused;
    }
    const BorderPreset entry{name, presetLook(preset.look), false};
    QList<BorderPreset> list = saved();
    looks::putNamed(list, entry);
    return written(write(list));
}

looks::StoreResult rename(const QString& oldName, const QString& newName) {
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || isBuiltInName(newName)) {
        return looks::StoreResult::Refused;
    }
    QList<BorderPreset> list = saved();
    if (looks::nameTakenByAnother(list, oldName, newName) ||
        !looks::renameNamed(list, oldName, trimmed)) {
        return looks::StoreResult::Refused;
    }
    return written(write(list));
}

looks::StoreResult remove(const QString& name) {
    QList<BorderPreset> list = saved();
    list.removeIf([&](const BorderPreset& kept) { return kept.name == name; });
    return written(write(list));
}

bool write(const QList<BorderPreset>& presets) {
    QJsonArray array;
    for (const BorderPreset& preset : presets) {
        array.append(QJsonObject{{"name", preset.name}, {"look", preset.look}});
    }
    return looks::writeLibrary(filePath(), array);
}

QJsonObject hexColor(const QString& text, double alpha) {
    const auto pair = [&](int at) {
        bool ok = false;
        const int value = text.mid(at, 2).toInt(&ok, 16);
        return ok ? value / 255.0 : 0.0;
    };
    return {{"r", pair(1)}, {"g", pair(3)}, {"b", pair(5)}, {"a", alpha}};
}

QPainterPath shapePath(const QRectF& rect, const QJsonObject& look, double scale) {
    return lookShapePath(rect, look, scale);
}

}  // namespace tandra::borders
