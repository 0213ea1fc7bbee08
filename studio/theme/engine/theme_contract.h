#pragma once
// The fixed, ordered list of the 72 tokens every resolved theme provides and the front end draws
// with: 42 colours, the font family, 7 font sizes and weights, radii, spaces, metrics and the
// icons' stroke.

#include <QStringList>

namespace tandra {

const QStringList& themeContract();

}  // namespace tandra
