#pragma once
// "--scene-crop-check <folder>": cropping a layer that shows a nested scene, on the real window.
// The collection holds "Card" (a nested scene whose layer "Inner" is drawn in rgb(46, 134, 193)
// under the canvas pixel (1400, 300)), "Backdrop" and "Label" (kinds whose crop the renderer
// ignores); the check adds "Clip" (media) and "Chat" (chat overlay). It counts the Inspector's
// crop rows per layer, crops Card's left by 300 in the Inspector (about half of Inner's pixels
// must stay), undoes it, Alt+drags Card's top-left corner handle (a crop, not a resize nor a step
// into the scene) and Alt+clicks inside Card (into the nested scene, Inner picked, nothing
// cropped). Pictures "inspector-card.png", "cropped.png" and "alt-click.png"; "scene-crop: ok"
// (0) or "scene-crop: FAIL <failures joined by "; ">" (8).

#include <QImage>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

// The pixels within 13 of rgb(46, 134, 193) on each channel.
int countSceneCropBlue(const QImage& picture);
// Whether the kept share of Inner's pixels counts as about half: 0.35 to 0.65.
bool aboutHalfKept(double kept);
// Whether the pixels after the undo are back: within a twentieth (rounded down) of before.
bool backAfterUndo(int now, int before);
// The widgets named "CropFields" under the window's Inspector that it shows, in child order.
QList<QWidget*> visibleCropRows(QWidget* window);
// "scene-crop: ok", or "scene-crop: FAIL " and the failures joined by "; ".
QString sceneCropVerdict(const QStringList& failures);

HookRow sceneCropHook();

}  // namespace tandra::selftest
