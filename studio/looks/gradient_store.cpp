#include "looks/gradient_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include "looks/named_entries.h"

namespace tandra {

namespace {

constexpr int kMostColors = 8;

GradientEntry builtIn(const char* name, std::initializer_list<const char*> colors) {
    GradientEntry entry{QCoreApplication::translate("QObject", name), {}, true};
    for (const char* color : colors) {
        entry.colors.append(QColor(QString::fromLatin1(color)));
    }
    return entry;
}

}  // namespace

QString gradientsFilePath() {
    return looks::libraryPath(QStringLiteral("gradients.json"));
}

QList<GradientEntry> builtInGradients() {
    return {
        builtIn(QT_TRANSLATE_NOOP("QObject", "Tandra Gold"),
                {"#F6E3B4", "#E9B96E", "#F2C7CF", "#D99A6C"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Sunset"), {"#FF5F6D", "#FF9966", "#FFC371"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Ocean"), {"#00C6FB", "#005BEA"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Aurora"), {"#00F5A0", "#00D9F5", "#7B61FF"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Neon"), {"#FF00CC", "#3333FF", "#00FFF0"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Fire"), {"#F12711", "#F5AF19"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Mint"), {"#C6FFDD", "#7AE2B8", "#3FB68F"}),
        builtIn(QT_TRANSLATE_NOOP("QObject", "Rainbow"),
                {"#FF3B30", "#FF9500", "#FFCC00", "#34C759", "#00C7BE", "#007AFF", "#5856D6",
                 "#AF52DE"}),
    };
}

QList<GradientEntry> loadUserGradients() {
    QList<GradientEntry> list;
    for (const QJsonValue& element : looks::readLibrary(gradientsFilePath())) {
        const QJsonObject object = element.toObject();
        GradientEntry entry{object.value("name").toString().trimmed(), {}, false};
        for (const QJsonValue& text : object.value("colors").toArray()) {
            if (entry.colors.size() >= kMostColors) {
                break;
            }
            const QColor color(text.toString());
            if (color.isValid()) {
                entry.colors.append(color);
            }
        }
        if (!entry.name.isEmpty() && !entry.colors.isEmpty()) {
            list.append(entry);
        }
    }
    return list;
}

QList<GradientEntry> allGradients() {
    return builtInGradients() + loadUserGradients();
}

bool isBuiltInGradientName(const QString& name) {
    for (const GradientEntry& entry : builtInGradients()) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool writeUserGradients(const QList<GradientEntry>& gradients) {
    QJsonArray array;
    for (const GradientEntry& entry : gradients) {
        QJsonArray colors;
        for (const QColor& color : entry.colors) {
            colors.append(color.name(QColor::HexArgb));
        }
        array.append(QJsonObject{{"name", entry.name}, {"colors", colors}});
    }
    return looks::writeLibrary(gradientsFilePath(), array);
}

namespace {

looks::StoreResult written(bool ok) {
    return ok ? looks::StoreResult::Stored : looks::StoreResult::NotWritten;
}

}  // namespace

looks::StoreResult saveGradient(const GradientEntry& gradient) {
    if (isBuiltInGradientName(gradient.name)) {
        return looks::StoreResult::Refused;
    }
    QList<GradientEntry> list = loadUserGradients();
    looks::putNamed(list, gradient);
    return written(writeUserGradients(list));
}

looks::StoreResult renameGradient(const QString& oldName, const QString& newName) {
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty() || isBuiltInGradientName(newName)) {
        return looks::StoreResult::Refused;
    }
    QList<GradientEntry> list = loadUserGradients();
    if (looks::nameTakenByAnother(list, oldName, newName)) {
        return looks::StoreResult::Refused;
    }
    (void)looks::renameNamed(list, oldName, trimmed);
    return written(writeUserGradients(list));
}

looks::StoreResult removeGradient(const QString& name) {
    QList<GradientEntry> list = loadUserGradients();
    list.removeIf([&](const GradientEntry& entry) { return entry.name == name; });
    return written(writeUserGradients(list));
}

}  // namespace tandra
