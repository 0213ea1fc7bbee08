#pragma once
// The labels the user reads for source settings, the same in every place that shows them: a
// source's properties, its sound settings, and the settings kept from an OBS import. A key no
// table knows is shown as `humanizeKey` makes it.

#include <QString>

namespace tandra {

// "size" is "Text size" for text and timer sources, "Size" for the others.
QString propertyLabel(const QString& key, const QString& typeId);
QString audioPropertyLabel(const QString& key);
QString obsSettingLabel(const QString& key);
// Every "_" a space and the first character upper-cased: "bar_width" is "Bar width".
QString humanizeKey(const QString& key);

}  // namespace tandra
