#pragma once
// The writers of the canvas snapping settings the preview reads while a layer is dragged:
// whether layers snap and how near an edge must come to a line before it does.

#include <QList>

namespace tandra::snap {

// "canvas/snap", on unless turned off.
bool enabled();
// "canvas/snapDistance": 6 unless set to a whole number, kept within 1..30.
int distance();
// "canvas/snap".
void setEnabled(bool on);
// "canvas/snapDistance", kept within 1..30 pixels.
void setDistance(int pixels);
// The distances the settings menu offers, in screen pixels.
QList<int> distanceChoices();

}  // namespace tandra::snap
