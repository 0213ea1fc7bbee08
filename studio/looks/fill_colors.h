#pragma once
// How a gradient fill writes its colours: "#rrggbb" when opaque, else "#rrggbbaa" (alpha last).

#include <QColor>
#include <QString>

namespace tandra {

QString fillColorText(const QColor& colour);
// Eight digits are red, green, blue, alpha; anything else goes to the colour type's own parser
// (an invalid colour when it does not take it).
QColor fillColorFromText(const QString& text);

}  // namespace tandra
