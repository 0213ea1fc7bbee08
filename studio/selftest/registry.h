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
    // A hook of the normal run that only schedules its steps inside whatever hook or session
    // follows; every other hook runs alone, the first one given.
    bool combinable = false;
    // A picture hook that arms without a picture path too (its save then fails with 3), so that
    // the run it asks for still ends by itself.
    bool armsWithoutPicture = false;
    // How many arguments after the switch's value the hook reads too (a folder after a name).
    int followingValues = 0;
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
// "--snapshot" has a value (or one that arms without it); when it has none, the first normal row
// given that isn't combinable, and every combinable one.
std::vector<const HookRow*> chosen(const std::vector<HookRow>& rows, const QStringList& arguments);
// Whether this launch is a picture run: "--snapshot" has a value, or a picture hook that arms
// without one is given.
bool pictureRun(const std::vector<HookRow>& rows, const QStringList& arguments);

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
// Start-up's normal-run point: arms the chosen hooks of the normal run.
void armNormalHooks(const std::vector<HookRow>& rows, HookFrame& frame);
// Once the collection is open, before any hook arms: a chosen hook that edits the collection
// refuses unless `openedFolder` is the folder the caller named (on the command line, else by
// `environmentFolder`), so that an answer to the no-collection question that opens the user's own
// collection never lets it edit that one.
std::optional<Refusal> refusalOnOpened(const std::vector<HookRow>& rows, const QStringList& arguments,
                                       const QString& environmentFolder, const QString& openedFolder);

// Whether the arguments or the environment's folder name the collection to open: "--collection
// DIR", or a folder given on its own that holds a collection (not the value of a hook's switch).
bool collectionNamed(const QStringList& arguments, const QString& environmentFolder);
// The arguments given on their own: the program path (element 0), then every argument that is
// neither a switch nor the value of a switch that takes one (start-up's own or a hook's).
QStringList argumentsOnTheirOwn(const QStringList& arguments);
// The collection folder the command line names: the value of "--collection", else the first
// argument given on its own; empty when it names none. A switch's value is never one.
QString namedCollectionFolder(const QStringList& arguments);
// The arguments that begin with "--" and are neither a switch the program reads nor the value of
// one, in the order given, each once.
QStringList unknownSwitches(const QStringList& arguments);
// Start-up's line on standard error for them; empty when there are none.
QString unknownSwitchesLine(const QStringList& unknown);

}  // namespace tandra::selftest
