#pragma once
// The collection folders on disk: which folders are collections, what they are called, and
// where a new one goes. A folder is a collection when it holds "collection.json".

#include <QString>
#include <QStringList>

namespace tandra {

// The folder that holds one folder per collection: the parent of the default collection's.
QString collectionsRoot();
// The collection folders inside `collectionsFolder`, then those beside the open collection, each
// set in name order ignoring case, without repeats; the open collection's folder first when it
// is among neither. Absolute paths.
QStringList listCollections(const QString& collectionsFolder, const QString& openFolder);
// "name" of the folder's "collection-info.json", trimmed; else the folder's own name, with the
// folder "default" called "Default collection".
QString collectionName(const QString& folder);
// Writes the name, its white space simplified, as "name" into the folder's
// "collection-info.json", keeping the file's other members; an empty name is refused.
bool setCollectionName(const QString& folder, const QString& name, QString* error);
// The folder a new collection of that name gets in `collectionsFolder`: the name lower-cased,
// each run of characters other than a-z, 0-9, "_" and "-" made one "-", and "-2", "-3" … after
// it while such a folder exists.
QString newCollectionFolder(const QString& collectionsFolder, const QString& name);

}  // namespace tandra
