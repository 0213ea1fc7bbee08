#include "library/dynamic/library_requests.h"

#include <QFileInfo>
#include <QJsonDocument>

#include "core/core_client.h"
#include "core/core_string.h"
#include "diagnostics/source_files.h"
#include "ffi/tandra_core.h"
#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/library_record.h"
#include "sources/typed_values.h"

namespace tandra::dynlib {

QJsonObject dynamicRequest(CoreClient& client, const QJsonObject& request) {
    if (client.handle() == nullptr) {
        return {{"error", "no core"}};
    }
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return parseObject(takeCoreString(core_dynamic_request(client.handle(), text.constData())));
}

HolidayCalendar& holidayCalendar(CoreClient& client) {
    static HolidayCalendar calendar;
    calendar.setRequest(
        [&client](const QJsonObject& request) { return dynamicRequest(client, request); });
    return calendar;
}

QJsonObject libraryOf(const CoreClient& client, const QString& libraryId) {
    return readLibrary(client.readers().source(libraryId));
}

QString libraryName(const CoreClient& client, const QString& libraryId) {
    return client.readers().source(libraryId).value(QLatin1String("name")).toString();
}

QString displayNameOf(const CoreClient& client, const QString& itemId, const QString& libraryId) {
    return itemDisplayName(client.readers().source(itemId).value(QLatin1String("name")).toString(),
                           libraryName(client, libraryId));
}

QJsonObject setLibraryCommand(const QString& libraryId, const QJsonObject& library) {
    return {{"cmd", "set_property"},
            {"node", libraryId},
            {"key", "library"},
            {"value", typedOpaque(library)}};
}

QJsonObject removeLibraryItemCommand(const QString& libraryId, const QString& sourceId) {
    return {{"cmd", "remove_library_item"}, {"library", libraryId}, {"source", sourceId}};
}

QJsonObject addLibraryItemCommand(const QString& libraryId, const QString& id, const QString& name,
                                  const QString& file, const QJsonValue& when) {
    const bool video = isVideoFile(file);
    QJsonObject values{{"file", typedPath(file)}};
    if (video) {
        values.insert(QLatin1String("loop"), typedBool(true));
    }
    return {{"cmd", "add_library_item"},
            {"library", libraryId},
            {"id", id},
            {"type_id", video ? "tandra.media" : "tandra.image"},
            {"name", name},
            {"props", QJsonObject{{"values", values}}},
            {"when", when}};
}

bool isVideoFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix != QLatin1String("gif") && mediaExtensions().contains(suffix);
}

}  // namespace tandra::dynlib
