#pragma once
// The developer dialog's words for what the publishing service sends: submission statuses and
// their tones, checks reports, submission and listing records, profile pictures and the developer
// key, and the version and tag texts of its forms. Pure functions, so their rules are tested as
// tables.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra::developer {

// "In review", "Listed in the gallery"…; "Status unavailable" for any other status.
QString submissionStatusText(const QString& status);
// "neutral", "warning", "success" or "danger", for the status chip's style.
QString submissionTone(const QString& status);

// Dot-separated identifiers of ASCII letters, digits and "-", none empty; with `noLeadingZeros`
// an all-digit identifier of two or more characters may not start with 0.
bool validVersionIdentifiers(const QString& text, bool noLeadingZeros);
// "2" -> "2.0.0", "V1.4" -> "1.4.0", "01.02.3" -> "1.2.3", pre-release and build parts kept;
// empty when the text is no version.
QString normalizeVersion(const QString& text);

// A checks report {"checks": [{"status", "title", "details"}]} as plain text.
QString checksText(const QJsonObject& report);
// The shown submission: status, id, release notes, review notes, then its two reports, after the
// developer's gallery text when it has one.
QString submissionText(const QJsonObject& submission);

// "Listed", or what the first request that waits on the listing says.
QString listingStatusText(const QJsonObject& listing);
// The listing's name, id and version, its current gallery text and its waiting requests.
QString listingText(const QJsonObject& listing);

// "Logo: not set", "Banner: in review (1500 × 500)"…
QString artStatusText(const QString& kind, const QJsonObject& picture);
// The picture is set, not on its way off and not refused, so it can be removed.
bool artRemovable(const QJsonObject& profileArt, const QString& kind);

// A fingerprint as the key line shows it: whole up to 28 characters, else the first 20, "…" and
// the last 8.
QString shownFingerprint(const QString& fingerprint);

// "a, b,, c ," -> a, b, c: comma-separated, trimmed, empty parts dropped, every one kept.
QStringList splitTags(const QString& text);

}  // namespace tandra::developer
