#pragma once
// The program's own file kinds (scene collections, profiles, themes, presets, backups, plug-in
// packages), which a launch hands over or opens.

#include <QString>
#include <QStringList>

namespace tandra::ownfiles {

// True when the path's lower-cased suffix is one of the own kinds; nothing is read.
bool isOwnFile(const QString& path);
// The arguments after the program path that don't begin with "--", are of the own kinds and
// name existing files, as absolute paths in the order given.
QStringList commandLineFiles(const QStringList& arguments);

}  // namespace tandra::ownfiles
