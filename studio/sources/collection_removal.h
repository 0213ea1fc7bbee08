#pragma once
// Removing a collection folder: to the system trash when asked and it works, else into the
// "Deleted collections" folder beside the collections home.

#include <QString>

namespace tandra {

struct CollectionRemoval {
    bool ok{false};
    // It went to the system trash, not to the Deleted collections folder.
    bool trashed{false};
    // Where the folder is now.
    QString movedTo{};
    // Why it failed; empty on success.
    QString error{};
    // On success, a sentence for the user when the trash was asked for but not used.
    QString note{};
};

// The translated "Deleted collections" inside the home's parent folder, absolute.
QString deletedCollectionsFolder(const QString& home);

// Refuses the open collection (`current`) and a folder without "collection.json". With `useTrash`
// the folder goes to the freedesktop trash, whose folders are made first; only a place inside a
// trash's "files" folder counts as trashed (anything else the trash call reports is moved on).
// Otherwise, or when the trash fails, it goes into the Deleted collections folder under a free
// name.
CollectionRemoval removeCollectionFolder(const QString& folder, const QString& home,
                                         const QString& current, bool useTrash);

}  // namespace tandra
