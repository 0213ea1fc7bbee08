#pragma once
// The picture a widget shows on the screen, read back from the X server: with the preview that
// the graphics card presents into its own window, a grab of the widget holds only what Qt paints
// (the overlays, not the canvas), so checks that count a preview's pixels read the screen.

#include <QImage>

class QWidget;

namespace tandra::selftest {

// The widget's area as the screen shows it now, the widget repainted first; a grab of the widget
// where the screen gives nothing (no screen, or a platform that can't read it back).
QImage shownPicture(QWidget* widget);

}  // namespace tandra::selftest
