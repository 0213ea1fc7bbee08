#pragma once
// The collection start-up opens, and the questions on the way: the first-run agreement comes
// first, so a launch that is declined leaves nothing on disk; a folder or file named that holds
// no collection is asked about, never taken as one; a collection that won't open says why and
// offers the default collection.

#include <QString>

#include <functional>

#include "shell/collection_folder.h"

namespace tandra {

class CoreClient;

namespace startcollection {

// Where start-up looks: the folder the command line names (empty: none), TANDRA_COLLECTION_DIR,
// the setting "collection/current" and the default collection's folder.
struct Places {
    QString commandLineFolder;
    QString environmentFolder;
    QString settingsFolder;
    QString defaultFolder;
};

// What start-up asks the user; the program answers with dialogs (`dialogs`), a test by itself.
struct Questions {
    // The first-run agreement: true when it is agreed to (or was before).
    std::function<bool()> agreement;
    // A named folder or file that holds no collection: the folder to open, empty to quit.
    std::function<QString(const collectionfolder::Choice& choice)> noCollection;
    // `folder` didn't open for `error`: true to open the default collection instead. `isDefault`:
    // the default itself failed, there is nothing to offer, only the reason to show.
    std::function<bool(const QString& folder, const QString& error, bool isDefault)> didNotOpen;
};

// The program's own dialogs for each question.
Questions dialogs();

enum class Outcome { Opened, Declined, Quit, Failed };
struct Result {
    Outcome outcome = Outcome::Quit;
    QString folder;  // the folder open in `client` when Opened
    QString error;   // why the last try failed
};

// Asks what it must and opens `client` on the collection chosen. The folder is made only once
// it is chosen, after the agreement.
Result open(CoreClient& client, const Places& places, const Questions& questions);

}  // namespace startcollection
}  // namespace tandra
