#pragma once
// A whole theme from one accent colour: every colour token of the contract for a dark or a light
// theme, its texts placed until they meet their contrast pairs, its accent family derived.

#include <QColor>
#include <QJsonObject>
#include <QString>

#include "theme/engine/palette_draft.h"

namespace tandra::palette {

struct Generated {
    QString appearance;
    QString extends;
    QJsonObject tokens;
    QColor accent;
};

// The same accent and appearance always give the same theme.
Generated fromAccent(const QColor& accent, Appearance appearance);

}  // namespace tandra::palette
