#pragma once
// What a kind of source is called for the user ("Text", "Display capture", ...); "Source" for a
// kind without a name of its own.

#include <QString>

namespace tandra {

QString sourceTypeLabel(const QString& typeId);

}  // namespace tandra
