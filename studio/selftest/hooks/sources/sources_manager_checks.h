#pragma once
// The Sources & Scenes window's checks, run once the window is open and before its picture, each
// waiting for the window's report to catch up after every change rather than for a set time:
// "--sources-live-check" (taking the focus source off every scene empties its layer count in
// place and one undo brings it back), "--sources-dup-check" (the duplicates tab's hint, buttons,
// groups, suggested keepers, deleting unused copies, merging all into one and merging into the
// picked row, each change undone in one step, with pictures of the tab and of every confirmation),
// "--sources-release-check <name>" (taking the source's layers away releases it from the
// collection, the list and the mixer, and copies on no scene are not in the mixer) and
// "--sources-expect-gone <name>" (no source of that name after a reopen). Each prints its lines;
// 0 when every asked check passed, 4 at the first that failed.

#include <QJsonArray>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace tandra {
class CoreClient;
class SourcesManager;
}  // namespace tandra

namespace tandra::selftest {

// Whether the arguments ask for any of the checks.
bool sourcesChecksAsked(const QStringList& arguments);
// The layer count the table shows for the source (column 4 of the row whose column 0 carries the
// id); -1 without such a row.
int tableLayerCount(const QTableWidget* table, const QString& sourceId);
// The names of the sources that start with the prefix, sorted.
QStringList sourceNamesStartingWith(const QJsonArray& sources, const QString& prefix);

int runSourcesManagerChecks(CoreClient& client, SourcesManager& manager, const QStringList& arguments,
                            const QString& picturePath, const QString& focusId);

}  // namespace tandra::selftest
