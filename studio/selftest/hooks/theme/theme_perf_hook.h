#pragma once
// How the interface keeps up while colours are edited in Theme Studio on a collection of a
// realistic size: "--theme-studio-perf N,M" adds eight scenes and twenty sources, opens a new
// theme, learns how fast this computer restyles right now, plays three bursts of edits (a fast
// and a slow drag through the accent's picker, a hex typed) while a 1 ms ticker measures every
// turn of the event loop, and judges the turns and the theme engine's restyles against N (a
// preview restyle) and M (a whole-app apply), both scaled to the computer's speed. Ends with
// "theme-studio-perf: ok" (0), "SKIP" on a computer over three times slower than idle (0),
// "FAIL" and the problems (4), or 3 without a colour picker.

#include <QHash>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

struct PerfBudgets {
    qint64 preview = 16;
    qint64 apply = 400;
};
// "N,M": a field that is missing or no number of 1 or more keeps its default.
PerfBudgets perfBudgets(const QString& value);

// What the last step judges.
struct PerfFacts {
    PerfBudgets budgets;
    double budgetFactor = 1.0;
    qint64 longestEditingTurn = 0;
    // The theme engine's counts while measuring (longest times -1 when none).
    qint64 longestPreviewTurn = -1;
    int previewsDone = 0;
    int previewPieces = 0;
    int wholeAppApplies = 0;
    qint64 longestApply = -1;
    int bursts = 3;
    QHash<QString, int> rebuilds;
    int iconLabels = 0;
    int iconsFollowed = 0;
    int scenes = 0;
    int sources = 0;
};
// The problems, in the order they are reported.
QStringList perfProblems(const PerfFacts& facts);

struct PerfVerdict {
    QString line;
    int code = 0;
};
// ok, SKIP (problems on a computer restyling over three times slower than idle) or FAIL.
PerfVerdict perfVerdict(const QStringList& problems, double worstSlowdown);

HookRow themePerfHook();

}  // namespace tandra::selftest
