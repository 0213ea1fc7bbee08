#pragma once
// Which collection folder start-up opens. A folder the user named that holds no collection file
// is never silently filled with a new collection: start-up asks first, or opens the default.

#include <QString>

namespace tandra::collectionfolder {

struct Choice {
    QString folder;      // the folder to open
    QString named;       // the named folder that holds no collection, when `ask` is set
    bool ask = false;    // ask whether to start a new collection in `named`
};

// The folder the command line names (the self-test registry reads it: "--collection DIR", or a
// folder given on its own, never a switch's value); else TANDRA_COLLECTION_DIR; else the setting
// "collection/current"; else the default folder. Only the default may be made without asking.
Choice choose(const QString& commandLineFolder, const QString& environmentFolder,
              const QString& settingsFolder, const QString& defaultFolder);
bool holdsCollection(const QString& folder);
QString defaultFolder(const QString& dataFolder);

}  // namespace tandra::collectionfolder
