#pragma once
// The update windows' shared words and rules: channel names, sizes and times as the user reads
// them, which channel the updater follows, whether an account answer tells the internal-channel
// right, and why an update waits.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace tandra {

// "Stable", "Beta", "Internal"; any other id unchanged.
QString channelLabel(const QString& id);
// "1 KB" at the least, "5.0 MB", "20 MB", "1.5 GB".
QString formatSize(double bytes);
// "never" for 0 or less; "today at 14:05", "yesterday at 09:00", or the short date and time,
// told against `now`.
QString formatWhen(qint64 ms, const QDateTime& now = QDateTime::currentDateTime());
// An ISO date in the locale's long form without its weekday; other text unchanged.
QString formatReleaseDate(const QString& text);

// "internal" without the right.
bool internalChannelBlocked(const QString& channel, bool internalAllowed);
// The channel followed for a stored choice: empty is "stable"; a blocked "internal" becomes
// "beta" (or "stable" when beta is closed); "beta" is "stable" when beta is closed; any other
// name unchanged.
QString resolveUpdateChannel(const QString& stored, bool betaOpen, bool internalAllowed);

// Whether the account answer says the right ("update_channels" holds "internal"); `usable` is
// false for an answer that tells nothing (a failure other than being signed out).
bool readEntitlementReply(const QJsonObject& record, bool* usable);

// The sentence for why an update waits: "live", "recording", "replay buffer", empty, or another.
QString updateBusyMessage(const QString& reason);

}  // namespace tandra
