#pragma once
// "--recordings-folder <folder>": where screenshots, recordings and replay saves go, checked in
// one step that keeps the window running between its actions: the folder taken from the settings
// at start, a folder that can't be written to, one that doesn't exist yet, a change of folder
// while a recording runs, the files and folders window, the recording settings and the reset to
// the default folder. One summary line; 0 when every check held, 6 otherwise.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QDir;

namespace tandra::selftest {

// The names of the folder's files matching `pattern`, sorted by name.
QStringList listMatchingFiles(const QDir& folder, const QString& pattern);

HookRow recordingsFolderHook();

}  // namespace tandra::selftest
