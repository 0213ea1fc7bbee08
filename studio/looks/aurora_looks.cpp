#include "looks/aurora_looks.h"

#include <QCoreApplication>

#include <cmath>

#include "looks/named_entries.h"

namespace tandra::auroralooks {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::auroralooks", text);
}

QJsonObject number(double v) {
    return {{"t", "float"}, {"v", v}};
}

QJsonObject word(const char* v) {
    return {{"t", "enum"}, {"v", v}};
}

QJsonObject palette(std::initializer_list<const char*> colours) {
    QJsonArray list;
    for (const char* colour : colours) {
        list.append(QString::fromLatin1(colour));
    }
    return {{"t", "opaque"}, {"v", list}};
}

looks::StoreResult written(bool ok) {
    return ok ? looks::StoreResult::Stored : looks::StoreResult::NotWritten;
}

}  // namespace

QString filePath() {
    return looks::libraryPath(QStringLiteral("aurora_looks.json"));
}

const QStringList& keys() {
    static const QStringList list{"colors",    "palette",  "mix",   "edges", "points",
                                  "intensity", "softness", "reach", "drift", "ease"};
    return list;
}

QList<AuroraLook> builtIns() {
    return {
        {tr(QT_TRANSLATE_NOOP("tandra::auroralooks", "Default")), {}, true},
        {tr(QT_TRANSLATE_NOOP("tandra::auroralooks", "Teal curtains")),
         {{"colors", word("palette")},
          {"palette", palette({"#0f7f7a", "#19c9c0", "#3cf2d0", "#2f86ff"})},
          {"edges", word("top")},
          {"points", number(12)},
          {"intensity", number(0.9)},
          {"softness", number(0.3)},
          {"reach", number(0.7)},
          {"drift", number(0.45)}},
         true},
        {tr(QT_TRANSLATE_NOOP("tandra::auroralooks", "Warm sunrise")),
         {{"colors", word("palette")},
          {"palette", palette({"#ff5e62", "#ff8a3d", "#ffb347", "#ffd27f"})},
          {"edges", word("bottom")},
          {"points", number(10)},
          {"intensity", number(0.8)},
          {"softness", number(0.85)},
          {"reach", number(0.6)},
          {"drift", number(0.15)},
          {"ease", number(4)}},
         true},
    };
}

QJsonObject filterValues(const QJsonObject& values) {
    QJsonObject kept;
    for (const QString& key : keys()) {
        if (values.value(key).isObject()) {
            kept.insert(key, values.value(key));
        }
    }
    return kept;
}

QList<AuroraLook> saved() {
    QList<AuroraLook> list;
    for (const QJsonValue& element : looks::readLibrary(filePath())) {
        const QJsonObject object = element.toObject();
        AuroraLook look{object.value("name").toString().trimmed(),
                        filterValues(object.value("values").toObject()), false};
        if (!look.name.isEmpty()) {
            list.append(look);
        }
    }
    return list;
}

QList<AuroraLook> all() {
    return builtIns() + saved();
}

bool isBuiltInName(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const AuroraLook& look : builtIns()) {
        if (look.name.compare(trimmed, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool savedExists(const QString& name) {
    const QString trimmed = name.trimmed();
    for (const AuroraLook& look : saved()) {
        if (look.name.compare(trimmed, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool write(const QList<AuroraLook>& list) {
    QJsonArray array;
    for (const AuroraLook& look : list) {
        array.append(QJsonObject{{"name", look.name}, {"values", look.values}});
    }
    return looks::writeLibrary(filePath(), array);
}

looks::StoreResult save(const AuroraLook& look) {
    const QString name = look.name.trimmed();
    if (name.isEmpty() || isBuiltInName(name)) {
        return looks::StoreResult::Refused;
    }
    const AuroraLook entry{name, filterValues(look.values), false};
    QList<AuroraLook> list = saved();
    looks::putNamed(list, entry);
    return written(write(list));
}

looks::StoreResult rename(const QString& oldName, const QString& newName) {
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || isBuiltInName(trimmed)) {
        return looks::StoreResult::Refused;
    }
    QList<AuroraLook> list = saved();
    if (looks::nameTakenByAnother(list, oldName, trimmed) ||
        !looks::renameNamed(list, oldName, trimmed)) {
        return looks::StoreResult::Refused;
    }
    return written(write(list));
}

looks::StoreResult remove(const QString& name) {
    QList<AuroraLook> list = saved();
    list.removeIf([&](const AuroraLook& kept) { return kept.name == name; });
    return written(write(list));
}

bool valuesEqual(const QJsonValue& a, const QJsonValue& b) {
    const QJsonValue va = a.toObject().value("v");
    const QJsonValue vb = b.toObject().value("v");
    if (va.isDouble() && vb.isDouble()) {
        return std::abs(va.toDouble() - vb.toDouble()) < 1e-6;
    }
    return a == b;
}

QJsonArray applyCommands(const QString& sourceId, const QJsonObject& current,
                         const AuroraLook& look) {
    const QJsonObject target = filterValues(look.values);
    QJsonArray commands;
    for (const QString& key : keys()) {
        const bool has = current.contains(key);
        const bool wants = target.contains(key);
        if (!has && !wants) {
            continue;
        }
        if (has && wants && valuesEqual(current.value(key), target.value(key))) {
            continue;
        }
        commands.append(QJsonObject{{"cmd", "set_property"},
                                    {"node", sourceId},
                                    {"key", key},
                                    {"value", wants ? target.value(key) : QJsonValue()}});
    }
    return commands;
}

bool matches(const QJsonObject& current, const AuroraLook& look) {
    return applyCommands({}, current, look).isEmpty();
}

}  // namespace tandra::auroralooks
