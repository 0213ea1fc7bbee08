#pragma once
// How the members of a same-thing group differ, in the merge dialog's words: per member one
// line for each setting the core found different, with the inner keys of an object setting
// (audio, imported settings) that differ. Pure functions, checked as tables.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tandra {

// What a difference key stands for in one source record: "audio" the audio object, "filters"
// the filters' names, any other key the typed value's "v" (undefined when missing).
QJsonValue settingValue(const QJsonObject& source, const QString& key);

// A short text of a value: on/off, numbers in six significant digits, "(empty)", "(not set)",
// arrays joined with ", " ("none" when empty), objects as compact JSON.
QString settingValueText(const QJsonValue& value);

// Source id to its rich-text lines, one per difference key of the group, for every member.
QHash<QString, QStringList> settingsDifferences(const QJsonObject& group,
                                                const QJsonObject& collection);

}  // namespace tandra
