#pragma once
// The self-test hooks of the program, one row per switch, and what start-up asks of them at each
// of its points: the early hooks (before any collection opens), the picture run (the first picture
// hook given, when "--snapshot" has a value) and the hooks of the normal run.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "selftest/harness/hook_frame.h"

namespace tandra::selftest {

enum class ValueKind { Flag, Number, Path, Fields, Text };
enum class RunKind { Early, Picture, Normal };

// The first-run agreement as start-up keeps it.
struct FirstRunAgreement {
    std::function<bool()> pending;       // still to be shown this launch
    std::function<bool()> showIfNeeded;  // shows the modal dialog; true only when accepted
    std::function<QString()> acceptedHow;
};

// What start-up knows of this launch when it asks.
struct Launch {
    QStringList arguments;
    // TANDRA_TEST_HOOKS enables the hooks that change what the program keeps or reach live services.
    bool testHooks = false;
    // The collection folder was named on the command line or by TANDRA_COLLECTION_DIR.
    bool collectionNamed = false;
    // Where a refusal's line goes; none: standard output, flushed at once.
    std::function<void(const QString& line)> report;
    FirstRunAgreement agreement;
};

struct HookRow {
    QString name;  // the switch, "--" included
    ValueKind value = ValueKind::Flag;
    RunKind run = RunKind::Normal;
    bool needsTestHooks = false;
    // Environment variables the hook needs besides TANDRA_TEST_HOOKS; one unset refuses it as a
    // launch without test hooks is refused.
    QStringList alsoNeeds;
    // Hooks that add, delete or merge what the collection holds (or go live) arm only on a
    // collection the caller named, never on the user's own.
    bool editsCollection = false;
    QList<int> exitCodes;
    // Without test hooks: the line written before the run ends with 2 (empty: no line).
    QString withoutTestHooks;
    // The switch is nothing without its value: given alone, it ends the run with 2 and this line.
    bool needsValue = false;
    QString withoutValue;
    // An early hook runs to its end with its switch's value and gives the exit code.
    std::function<int(const Launch& launch, const QString& value)> runEarly;
    // A hook of the picture or normal run arms its steps on the built window.
    std::function<void(HookFrame& frame, const QString& value)> arm;
};

// Every hook of the program, in the order start-up tests them.
const std::vector<HookRow>& registry();

// The hook's name in its report lines: the switch without "--".
QString reportName(const HookRow& row);
// Whether the arguments give the row's switch: a flag by presence, any other by a non-empty value.
bool given(const HookRow& row, const QStringList& arguments);
// The rows this launch arms: the first early row given; the first picture row given when
// "--snapshot" has a value; every normal row given when it has none.
std::vector<const HookRow*> chosen(const std::vector<HookRow>& rows, const QStringList& arguments);

struct Refusal {
    int code = 2;
    QString line;  // empty: the run ends without a line
};
// Why the row may not arm on this launch; none when it may.
std::optional<Refusal> refusal(const HookRow& row, const Launch& launch);

// Start-up's first point, before any collection opens: a chosen row that may not arm writes its
// line and ends the launch with its code; else the chosen early hook runs and its code ends the
// launch. None: start-up goes on.
std::optional<int> startEarly(const std::vector<HookRow>& rows, const Launch& launch);
// Whether an early hook runs: its report is the only thing the launch prints, so no log is kept.
bool runsEarlyHook(const std::vector<HookRow>& rows, const QStringList& arguments);
// Start-up's picture point, right after the window is built: arms the chosen picture hook and
// says whether one was armed (the run then is that hook's alone).
bool armPictureHook(const std::vector<HookRow>& rows, HookFrame& frame);
// Start-up's normal-run point: arms every chosen hook of the normal run.
void armNormalHooks(const std::vector<HookRow>& rows, HookFrame& frame);

// Whether the arguments or the environment's folder name the collection to open: "--collection
// DIR", or a folder given on its own that holds a collection (not the value of a hook's switch).
bool collectionNamed(const QStringList& arguments, const QString& environmentFolder);
// The arguments given on their own: the program path (element 0), then every argument that is
// neither a switch nor the value of a switch that takes one (start-up's own or a hook's).
QStringList argumentsOnTheirOwn(const QStringList& arguments);

}  // namespace tandra::selftest
