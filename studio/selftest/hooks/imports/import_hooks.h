#pragma once
// The hooks that import another program's scene file through the main window's own import and
// read the box that follows: "--import-report-check" (an OBS collection; "--import-report-expect"
// gives the two texts the box must show, joined by "|") and "--meld-import-check" (a Meld session
// export, with the menu entry and the file picker checked first). Each reports once the import has
// returned: 0 when the box said what it should, 8 with every failure named.

#include <QString>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

class QWidget;

namespace tandra::selftest {

std::vector<HookRow> importHooks();

// What the OBS import's box must show: the value of "--import-report-expect" split at "|" when it
// gives exactly two parts (up-front text, report text), else the texts of an import that has
// captures to pick.
struct ImportBoxExpected {
    QString summary;
    QString reportLine;
};
ImportBoxExpected importBoxExpected(const QStringList& arguments);

// The failures of one OBS import box (the active modal widget, null when none) read against
// what is expected; the box is then answered "Later", or rejected without that button.
QStringList checkObsImportBox(QWidget* modal, const ImportBoxExpected& expected);

// The failures of one Meld import box; the box is then answered "Open it", or rejected.
QStringList checkMeldImportBox(QWidget* modal);

}  // namespace tandra::selftest
