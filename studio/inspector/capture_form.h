#pragma once
// The settings of a display, window or game capture as pure descriptions: the target it shows
// among the core's displays or windows (a target that is gone stays, named as not connected or not
// open), how a window is found again, the pointer, title-bar and keep-running switches; and the
// batch a chosen target sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "inspector/form_field.h"
#include "inspector/source_form.h"

namespace tandra {

bool isCaptureSource(const QJsonObject& source);
// A game capture, or a source brought in from another program as one.
bool isGameCaptureLike(const QJsonObject& source);

// The stored target: "display" of a display capture, "window" of a window or game capture, with
// the imported settings for a missing one.
QString captureTarget(const QJsonObject& source);
// A game capture with no window of its own that follows whichever game is in front.
bool followsFrontGame(const QJsonObject& source);
// How a window is found again: 2 the same app with any title, 0 the same kind of window, 1 the
// exact title.
int capturePriority(const QJsonObject& source);
// The title part of a saved window identifier, its "#3A" and "#22" turned back into ":" and "#".
QString windowTitlePart(const QString& identifier);

// The target row over the core's list of displays or windows (`targets`): its typed kind names
// the capture ("display", "window" or "game") for `captureTargetEdit`.
FormField captureTargetRow(const QJsonObject& source, const QJsonArray& targets);
// The switch of a window or game capture's own sound ("capture_sound"): on while the source's
// "audio" member is an object, that is while the sound has a mixer channel of its own.
FormField captureSoundRow(const QJsonObject& source);
// The note under that switch.
QString captureSoundNote();
// Every row of a capture: the target, "Find it by" and "Hide the title bar" (windows and games),
// "Show the pointer", "Keep running when hidden", the own sound (windows and games).
QList<FormField> captureForm(const QJsonObject& source, const QJsonArray& targets);

// The batch choosing a target sends: "@choose" asks the system's dialog again, "@front" lets a
// game capture follow whichever game is in front, anything else is the display or window.
SourceEdit captureTargetEdit(const QString& sourceId, const QString& captureKind,
                             const QJsonObject& values, const QJsonValue& data);

}  // namespace tandra
