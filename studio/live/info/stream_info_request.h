#pragma once
// The exchange with the core's stream-info service: an action name and one argument text, the
// answer as a JSON object. The service talks to the platforms, so every action but "off" and
// "follow" may wait on the network and is sent from a background job. Also the small rules the
// stream-info widgets share: the platforms' order, colours and icons, the region, tag slugs.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

// Never fails: a missing or unreadable answer is {}, an array answer {"list": array}.
QJsonObject streamInfoRequest(const QString& action, const QString& argument);
// Compact JSON text of an object or array argument.
QString jsonArgument(const QJsonObject& object);
QString jsonArgument(const QJsonArray& array);

// The rank of a platform id in "orbisk", "twitch", "kick", "youtube", "owncast"; -1 otherwise.
int platformOrder(const QString& id);
void sortByPlatformOrder(QStringList& ids);
QColor platformColor(const QString& id);
// ":/platforms/<id>.png" at 18 by 18, faded when not lit; the "radio" icon without a picture.
QIcon platformIcon(const QString& id, bool lit);

// The default locale's two-letter territory code.
QString regionCode();
// A free-text tag as the service keeps it: lower case, runs of other characters as one "-", at
// most 32 characters, no dashes at the ends. Empty for a tag of punctuation only.
QString tagSlug(const QString& tag);
// One rich-text line of a platform's save result.
QString resultLine(const QString& platform, const QString& label, const QJsonObject& result);

// The load of the stream-info editor: "get", with "platforms" and (when the service answered)
// "tags" merged in. Blocks: run it on a background job.
QJsonObject loadStreamInfo();

// A picture the core's image cache holds; null when not cached (or the core has no cache).
QImage cachedImage(const QString& address);

}  // namespace tandra
