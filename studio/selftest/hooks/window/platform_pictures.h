#pragma once
// Picture hooks of the streaming platforms window, each alone in a picture run, pictured at 800 ms
// and left open; 0 when the picture was written at the "--snapshot" path, else 3.
// "--platforms <name>": the window for a new destination with the platform of that name picked
// (a name beginning with "--" picks none).
// "--edit-platform <platform>": the window opened on the editor of the destination "edit-sample"
// of that platform: "--dest-name" (else the platform), "--server" (else a local test server),
// "--dest-ingest", "--dest-encode" (a JSON object), "--dest-audio-mix" when given, and resized to
// "--dialog-size" WxH when it has both fields.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

class QListWidget;

namespace tandra::selftest {

// The row of the platforms list showing that platform: its text is the name, or the name and the
// marks after it ("  • …"); -1 for none and for a name beginning with "--".
int platformRow(const QListWidget* list, const QString& name);
// The destination the editor opens on, from the platform and the arguments.
QJsonObject editedDestination(const QStringList& arguments, const QString& platform);

std::vector<HookRow> platformPictureHooks();

}  // namespace tandra::selftest
