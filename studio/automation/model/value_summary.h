#pragma once
// The one-line text of a value (an expression object), as the step and comparison summaries show
// it: "(var.count × 2)", "1500 ms".

#include <QJsonObject>
#include <QString>

namespace tandra {

QString valueSummary(const QJsonObject& expression);

}  // namespace tandra
