#pragma once
// The rows of a filter's card below its header, as pure descriptions: the knobs of the built-in
// types the card knows, else the filter's plain stored values.

#include <QJsonObject>
#include <QList>

#include "inspector/form_field.h"

namespace tandra {

QList<FormField> filterForm(const QJsonObject& filter);

}  // namespace tandra
