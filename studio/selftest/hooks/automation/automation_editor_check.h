#pragma once
// "--automation-editor-check <folder>": the automations around a clip wall and neon signs. It adds
// a small collection (the scenes "Starting Soon", "Game", "BRB", "Clip wall group" and
// "Intermission"; a clip wall, a neon sign, a game stand-in and neon words) and checks that the
// ready-made automations pick the wall, its scenes and the signs by default and that the core
// takes what they build, beside one automation with every clip-wall and freeze step; that the
// rule editor opens, saves and reads back each of them without changing a step, and ties a new
// pick step to the tile steps after it; and that the ready-made dialog offers the same choices
// and opens the same steps. One line a check, "  [ok]   <what>" or "  [FAIL] <what>", pictures
// of the editor and the dialogs in the folder (named with the "--size" of the window), and the
// summary "automation-editor: ok" (0) or "automation-editor: FAIL (<count>)" (1). What it adds
// stays in the collection, so it runs only on a collection named on the command line.

#include <QJsonValue>
#include <QSize>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// One check's line; a failure counts one more in `failures`.
QString editorCheckLine(bool ok, const QString& text, unsigned& failures);
// The window's size from "--size": "<width>x<height>" with a width above 0 (the height as read,
// 0 when it is no number); anything else 1920 x 1080.
QSize editorCheckSize(const QString& value);
// An array's or an object's compact text; any other value "{}".
QString editorCompactJson(const QJsonValue& value);

HookRow automationEditorCheckHook();

}  // namespace tandra::selftest
