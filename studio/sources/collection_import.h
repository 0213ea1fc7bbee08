#pragma once
// One import of another program's scene file into a new collection folder beside the open one:
// where it goes (asking first when the same unchanged file came in before), the core's
// conversion, the record of where it came from, the settings the OBS profile carries over, and
// the box that says up front what needs attention. The other program's files are only read.

#include <QJsonObject>
#include <QString>

#include <functional>

class QWidget;

namespace tandra {

enum class ImportSource { Obs, Meld };

// What an import needs of the window that runs it.
struct ImportWindow {
    QWidget* parent = nullptr;
    // Where the collections are listed from, and the open collection's folder (empty when none):
    // the new folder goes beside the open one, else into the collections folder.
    QString collectionsFolder;
    QString openFolder;
    std::function<bool(const QString& folder)> openCollection;
    std::function<void(const QString& text, int msec)> toast;
};

// "Import from OBS" or "Import from Meld".
QString importTitle(ImportSource source);

// The folder a fresh import of `file` goes to; empty when it should not be imported: the user
// opened the earlier import of the same unchanged file instead, or cancelled.
QString importDestination(const ImportWindow& window, const QString& file, const QString& title);

// Runs the core's conversion of `file` into the destination and shows what came of it. Returns
// the new collection's folder, or empty when nothing was imported.
QString importCollection(const ImportWindow& window, ImportSource source, const QString& file);

// The core's answer applied to the settings the OBS profile carries over ("replay/…",
// "mixer/lockVolumes"); returns the report with the replay buffer's note appended.
QString takeObsProfileSettings(const QJsonObject& answer);

// The modal box after an import: "Open it" opens the new collection, "Later" says where it is.
void showImportResult(const ImportWindow& window, const QString& folder, const QString& title,
                      const QString& text, const QString& report, const QString& summary);

}  // namespace tandra
