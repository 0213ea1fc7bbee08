#pragma once
// "--drag-volume <view>": drags a volume fader of the main window's mixer ("compact": a level
// meter's handle; "filter": the first slider of the selected layer's filters, after adding a
// blur, a drop shadow and a colour correction) by hand-sized steps and checks that the studio
// follows: every move is timed on the GUI thread, nothing is rebuilt under the pointer and no
// stray window appears ("folder" clicks a folder chevron instead, drag_volume_folder.h). The view
// is stored as the mixer's layout first. Load before the drag: "--drag-busy n" colour layers (a
// scene after every fifth), "--drag-locked" (every third layer of the edited scene locked),
// "--drag-select <layer>", "--drag-moves n" (40), "--drag-load n" busy threads, "--drag-gallery"
// with "--drag-phase" (the effects gallery drawing, drag_volume_gallery.h). Measuring lines on
// standard error, then 0; 4 no layer of that name, 5 nothing to drag, 6 the gallery drew with the
// button held, 7 too slow to follow the hand, 8 stray windows, 9 the slider went away mid-drag.

#include <QList>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// Where move `move` (from 1) of a drag puts the pointer, as a fraction of the track from its
// start: 15 % to 85 % in 20 steps, then back, and so on.
double dragVolumeFraction(int move);
// The element at int(count x 0.95) of the sorted list; 0 for an empty one.
qint64 percentile95(QList<qint64> values);

HookRow dragVolumeHook();

}  // namespace tandra::selftest
