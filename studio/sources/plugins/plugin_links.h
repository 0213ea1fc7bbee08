#pragma once
// Rows of a plug-in's settings that an enum shows or hides: "<enum>_color" only while the enum
// is on "custom", and "<option>_<base>" instead of "<base>" while an enum is on that option.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tandra {

struct OptionVariant {
    QString variantKey;
    QString baseKey;
    QString enumKey;
    QString option;
    friend bool operator==(const OptionVariant&, const OptionVariant&) = default;
};

// Every "<option>_<base>" property whose base exists with the same type and whose option some
// other enum offers (the first such enum in key order), keys walked in order.
QList<OptionVariant> optionVariantRecords(const QHash<QString, QJsonObject>& propsByKey);
// Whether the row `key` shows while the enum `enumKey` is on `value`: a variant only on its
// option, its base row on every other option.
bool optionVariantVisible(const QList<OptionVariant>& records, const QString& key,
                          const QString& enumKey, const QString& value);
// The enum whose "custom" option shows the colour row `colorKey` ("<enum>_color"); empty for none.
QString customColorEnum(const QHash<QString, QJsonObject>& propsByKey, const QString& colorKey);

}  // namespace tandra
