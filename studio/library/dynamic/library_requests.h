#pragma once
// The library windows' road to the core: the dynamic-source requests ("preview", "folder",
// "import", "holidays"), the process-wide holiday calendar over them, the library of a source in
// the last snapshot, and the commands that change a library.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {
class CoreClient;
}

namespace tandra::dynlib {

class HolidayCalendar;

// The core's answer as an object; {"error": …} when the client has no core.
QJsonObject dynamicRequest(CoreClient& client, const QJsonObject& request);
// One calendar for the program, asked through `client`: each year's holidays are asked once.
HolidayCalendar& holidayCalendar(CoreClient& client);

// readLibrary of the source in the client's last snapshot.
QJsonObject libraryOf(const CoreClient& client, const QString& libraryId);
QString libraryName(const CoreClient& client, const QString& libraryId);
// The item's display name under its library's name.
QString displayNameOf(const CoreClient& client, const QString& itemId, const QString& libraryId);

// {"cmd": "set_property", "node", "key": "library", "value": {"t": "opaque", "v": library}}
QJsonObject setLibraryCommand(const QString& libraryId, const QJsonObject& library);
QJsonObject removeLibraryItemCommand(const QString& libraryId, const QString& sourceId);
// A picture ("tandra.image") or a video with "loop" ("tandra.media") of the library; `when`
// null makes it the library's own fallback picture.
QJsonObject addLibraryItemCommand(const QString& libraryId, const QString& id, const QString& name,
                                  const QString& file, const QJsonValue& when);

// A video or sound by its suffix, in any letter case; a GIF is a picture.
bool isVideoFile(const QString& path);

}  // namespace tandra::dynlib
