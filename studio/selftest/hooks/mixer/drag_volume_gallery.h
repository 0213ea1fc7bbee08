#pragma once
// The effects gallery of "--drag-volume --drag-gallery": unfolded and scrolled into view before
// the drag, the drag started before it draws ("before"), while it draws ("during") or once it has
// drawn ("after", the default), and its tiles counted so the report can tell whether it drew while
// the button was held.

#include <QString>

class QWidget;

namespace tandra::selftest {

// Shows the gallery, waits for the phase and writes "drag-volume: gallery phase ..."; false (after
// its warning) when the phase "after" found nothing drawn, which ends the run with 5.
bool galleryReadyForDrag(QWidget* main, const QString& phase);
// How many tiles the gallery has drawn so far, and how many of them with a button held.
int galleryTilesDrawn();
int galleryTilesDrawnHeld();

}  // namespace tandra::selftest
