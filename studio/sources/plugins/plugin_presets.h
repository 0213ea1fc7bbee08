#pragma once
// Presets a plug-in's schema declares on an enum: which values an option sets, the batch an edit
// writes when a preset governs the edited value, and the option that means "custom".

#include <QJsonObject>
#include <QString>

namespace tandra {

// The first option the presets don't mention; empty when they mention every one.
QString customOption(const QJsonObject& selector);
bool anyPresetSets(const QJsonObject& selector, const QString& key);
// The option's values with the selector's own value; empty for an option that sets nothing.
QJsonObject presetValuesFor(const QJsonObject& selector, const QString& option);
// Editing a value the current preset governs: all its values, the edit, the selector to custom.
QJsonObject presetEditBatch(const QJsonObject& selector, const QString& currentOption,
                            const QString& key, const QJsonObject& value);

}  // namespace tandra
