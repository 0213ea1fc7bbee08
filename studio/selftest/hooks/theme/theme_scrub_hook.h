#pragma once
// The check that Theme Studio's "Body size" field scrubs: "--theme-studio-scrub <mode>" presses on
// the field's text and drags right 3 px at a time through the window system, back part of the way
// ("rest": a long pause at the far end; "unbased": on a theme based on nothing; "plain": then a
// second drag back, a still click that leaves the number ready to type and a drag while typing that
// changes nothing), checking the number after every move, the focus after the release, and the
// program's theme and the theme file afterwards (not on a theme based on nothing). A line of the
// figures, then "theme-studio-scrub: ok" or "theme-studio-scrub: FAIL" and what failed; 0 or 3.
// "hand" is for a person: it names where a spin box of the main window and the Body size field
// are, gives twelve seconds to scrub each, and writes what each shows then; 0, or 3 without the
// field.

#include <QJsonValue>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// What the last step found, for its report line.
struct ScrubFigures {
    QString mode;
    double before = 0;
    double expected = 0;
    double field = -1;  // -1 when the field went away
    double app = 0;
    QJsonValue file = QJsonValue(QJsonValue::Undefined);  // the theme file's token as written
};
// "theme-studio-scrub: <mode> | Body size <before> -> <expected> | field <n> | app <n> | file <text>",
// the numbers to six significant digits, the file's value as it is written (nothing when missing).
QString scrubReportLine(const ScrubFigures& figures);

HookRow themeScrubHook();

}  // namespace tandra::selftest
