#pragma once
// The category a picture's file name suggests ("space_race_logo (2).png" suggests "Space Race"),
// offered by the rule editor as a one-click category rule.

#include <QString>

namespace tandra::dynlib {

// The suggested category name, or an empty text when the name holds no usable word.
QString categoryFromFileName(const QString& path);

}  // namespace tandra::dynlib
