#pragma once
// Copying a collection folder: the name a copy is offered, the copy of the folder tree, and the
// duplicate beside the original that appears under its final name only when complete.

#include <QString>
#include <QStringList>

namespace tandra {

// "%1 copy", else "%1 copy 2", "%1 copy 3" … while a taken name equals it ignoring case.
QString copyNameFor(const QString& name, const QStringList& taken);

// Copies the files and folders of `source`, hidden ones included, into `destination` (made with
// its parents); an existing file is not overwritten. Symbolic links are not followed: a link to a
// file inside `source` is copied as that file, a link to anything outside it and a link to a
// folder are left out, so the copy holds only what lies in the tree.
bool copyFolderTree(const QString& source, const QString& destination, QString* error);

// Copies the collection in `source` beside it, into the free folder for `name` made as
// `newCollectionFolder` makes it, named `name` in its sidecar. The copy is made in a hidden
// temporary folder and renamed when complete; on failure nothing stays. The new folder, or
// empty.
QString duplicateCollectionFolder(const QString& source, const QString& name, QString* error);

}  // namespace tandra
