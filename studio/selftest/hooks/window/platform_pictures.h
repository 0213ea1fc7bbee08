#pragma once
// What the platforms window's picture hooks ("--platforms", "--edit-platform") find and open:
// the list's row of a platform, and the sample destination the editor opens on.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QListWidget;

namespace tandra::selftest {

// The row of the platforms list showing that platform: its text is the name, or the name and the
// marks after it ("  • …"); -1 for none and for a name beginning with "--".
int platformRow(const QListWidget* list, const QString& name);
// The destination the editor opens on, from the platform and the arguments.
QJsonObject editedDestination(const QStringList& arguments, const QString& platform);

}  // namespace tandra::selftest
