#pragma once
// "--vkcapture-check": a game capture of a program that shares its picture with the studio
// directly. Start-up adds a game capture "Game" following the game in front ("Add game capture";
// not committed: 11); once the window is shown the check waits, every 250 ms for a minute, for
// the core's game list to report the program ("--vkcapture-exe", "tandra-fake-game" when empty)
// as hooked, then for the Inspector's game list to hold "<program>  ·  launched for capture" and
// for choosing it to save "<program>:vkcapture:<program>", then for the program picture to show
// the colour of "--vkcapture-color" at its centre (#20c040 when empty; "any": bright content),
// saved at "--vkcapture-save" when given. One line "vkcapture-check: ok <notes>" (0) or
// "vkcapture-check: FAIL <notes>" (11); 11 without a line when the window has no Inspector,
// preview or renderer. Where game capture reads the X server's windows no program is hooked, so
// the check ends with its time-out.

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// "<program>  ·  launched for capture", as the Inspector's game list names the program.
QString vkcaptureListLabel(const QString& program);
// "<program>:vkcapture:<program>", the window value choosing it saves.
QString vkcaptureWindowValue(const QString& program);
// Whether the game list holds the program by its executable's name, hooked.
bool vkcaptureListed(const QJsonArray& games, const QString& program);
// The colour the picture must show: the value's, #20c040 for an empty value or "any".
QColor vkcaptureExpectedColour(const QString& value);
// Whether the picture shows the program: its centre within 3 of the colour in each of red, green
// and blue; with `any`, more than 50 of the pixels at multiples of 3 in both directions bright.
bool vkcapturePictureShows(const QImage& picture, const QColor& expected, bool any);
// "vkcapture-check: ok " or "vkcapture-check: FAIL ", then the notes joined with "; ".
QString vkcaptureReport(bool ok, const QStringList& notes);

HookRow vkcaptureCheckHook();

}  // namespace tandra::selftest
