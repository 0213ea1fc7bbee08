#include "sources/plugins/plugin_links.h"

#include <QJsonArray>

#include <algorithm>

namespace tandra {

namespace {

bool offersOption(const QJsonObject& prop, const QString& option) {
    if (prop.value("type").toString() != QLatin1String("enum")) {
        return false;
    }
    const QJsonArray options = prop.value("options").toArray();
    return std::any_of(options.begin(), options.end(), [&](const QJsonValue& entry) {
        const QJsonValue value = entry.toObject().value("value");
        return value.isString() && value.toString() == option;
    });
}

}  // namespace

QList<OptionVariant> optionVariantRecords(const QHash<QString, QJsonObject>& propsByKey) {
    QStringList keys = propsByKey.keys();
    std::sort(keys.begin(), keys.end());
    QList<OptionVariant> records;
    for (const QString& r : keys) {
        const qsizetype cut = r.indexOf(QLatin1Char('_'));
        if (cut <= 0 || cut == r.size() - 1) {
            continue;
        }
        const QString option = r.left(cut);
        const QString base = r.mid(cut + 1);
        if (!propsByKey.contains(base) || propsByKey.value(base).value("type").toString() !=
                                              propsByKey.value(r).value("type").toString()) {
            continue;
        }
        for (const QString& s : keys) {
            if (s != r && s != base && offersOption(propsByKey.value(s), option)) {
                records.append({r, base, s, option});
                break;
            }
        }
    }
    return records;
}

bool optionVariantVisible(const QList<OptionVariant>& records, const QString& key,
                          const QString& enumKey, const QString& value) {
    for (const OptionVariant& record : records) {
        if (record.variantKey == key && record.enumKey == enumKey) {
            return value == record.option;
        }
    }
    for (const OptionVariant& record : records) {
        if (record.baseKey == key && record.enumKey == enumKey && record.option == value) {
            return false;
        }
    }
    return true;
}

QString customColorEnum(const QHash<QString, QJsonObject>& propsByKey, const QString& colorKey) {
    if (propsByKey.value(colorKey).value("type").toString() != QLatin1String("color") ||
        !colorKey.endsWith(QLatin1String("_color"))) {
        return {};
    }
    const QString enumKey = colorKey.chopped(6);
    return propsByKey.contains(enumKey) && offersOption(propsByKey.value(enumKey), "custom")
               ? enumKey
               : QString();
}

}  // namespace tandra
