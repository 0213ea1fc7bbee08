#pragma once
// "--update-sheet" (picture run): asks for an update check with the update sheet open and
// pictures every state the sheet passes through as <base>-<state>.png, the base being the
// "--snapshot" path without a final ".png": "checking", then "uptodate" or "error", or for an
// offered release "available" (with "available-earlier" and "available-end" when the notes list
// earlier releases), "live", "downloading" once the download passes 20 %, and "ready" or
// "download-error". Each picture writes "update-sheet: <state> saved|FAILED". The run ends with 0
// when the last picture was written, 3 when not (or the sheet is gone), 6 after a failed download.

#include <QString>

#include <functional>
#include <vector>

#include "selftest/registry.h"

class QObject;
class QWidget;

namespace tandra {
class UpdateController;
}

namespace tandra::selftest {

// The picture path without its final ".png" (case counts); any other path unchanged.
QString updateSheetBase(const QString& picturePath);
// Saves the sheet as <base>-<state>.png and writes its line; false (and "FAILED") without a sheet.
bool saveUpdateSheetShot(const QString& base, QWidget* sheet, const QString& state);

// Follows the controller's status from a check asked now with its sheet shown, on timers bound
// to `context`; `end` gets the run's code once.
void followUpdateSheet(UpdateController* controller, QObject* context, const QString& base,
                       std::function<void(int code)> end);

std::vector<HookRow> updateSheetHooks();

}  // namespace tandra::selftest
