#pragma once
// What an ambient filter's "Now" row says about the renderer's live answer: following a colour
// (1), resting on or easing back to its own picture (0), or nothing known yet.

#include <QColor>
#include <QString>

namespace tandra {

struct AmbientStatus {
    bool swatchShown = false;
    QString text{};
};

AmbientStatus ambientStatus(int answer, const QColor& colour, double progress);

}  // namespace tandra
