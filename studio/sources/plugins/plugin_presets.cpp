#include "sources/plugins/plugin_presets.h"

#include <QJsonArray>

#include "sources/typed_values.h"

namespace tandra {

QString customOption(const QJsonObject& selector) {
    const QJsonObject presets = selector.value("presets").toObject();
    for (const QJsonValue& option : selector.value("options").toArray()) {
        const QString value = option.toObject().value("value").toString();
        if (!presets.contains(value)) {
            return value;
        }
    }
    return {};
}

bool anyPresetSets(const QJsonObject& selector, const QString& key) {
    for (const QJsonValue& preset : selector.value("presets").toObject()) {
        if (preset.toObject().contains(key)) {
            return true;
        }
    }
    return false;
}

QJsonObject presetValuesFor(const QJsonObject& selector, const QString& option) {
    const QJsonValue preset = selector.value("presets").toObject().value(option);
    if (!preset.isObject()) {
        return {};
    }
    QJsonObject values = preset.toObject();
    values.insert(selector.value("key").toString(), typedEnum(option));
    return values;
}

QJsonObject presetEditBatch(const QJsonObject& selector, const QString& currentOption,
                            const QString& key, const QJsonObject& value) {
    const QJsonValue preset = selector.value("presets").toObject().value(currentOption);
    if (!preset.isObject() || key == selector.value("key").toString() || !anyPresetSets(selector, key)) {
        return {};
    }
    QJsonObject batch = preset.toObject();
    batch.insert(key, value);
    batch.insert(selector.value("key").toString(), typedEnum(customOption(selector)));
    return batch;
}

}  // namespace tandra
