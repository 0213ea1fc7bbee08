#pragma once
// What was live, kept on disk while a stream runs ("live-recovery.json" in the data folder's
// "state" folder), so that a restart after a crash can go live again to the same destinations
// with the same scene on air, and a launch after a stop while live can offer to. The record holds
// no stream keys, tokens, titles or categories.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

namespace tandra::liverecovery {

struct State {
    bool live = false;
    // When it went live, ms since 1970.
    qint64 since = 0;
    QString collection{};
    QJsonArray destinations{};
    // The main canvas's program scene id.
    QString programScene{};
    // Everything else that was on air (on_air.h): each canvas's program, the preview, the
    // vertical canvas's pinned scene, the layers' visibility; empty in older records.
    QJsonObject onAir{};
    // The automatic restarts after crashes while live, ms since 1970.
    QList<qint64> recoveries{};
};

inline constexpr int kMaxRestarts = 3;
inline constexpr qint64 kRestartWindowMs = 10 * 60 * 1000;

// "<dataFolder>/state/live-recovery.json"; empty without a data folder.
QString filePath(const QString& dataFolder);
// The record in the file; an error text when it is there but unreadable or of another version.
// A missing file is an empty record.
std::expected<State, QString> load(const QString& path);
// Written whole or not at all; false when it couldn't be.
bool save(const QString& path, const State& state);
QJsonObject toJson(const State& state);

// A destination record without "key", "token", "title" and "category".
QJsonObject stripDestination(QJsonObject record);
// Each destination with "stream_info": "keep": the platforms' titles stay as they are.
QJsonArray keepStreamInfo(const QJsonArray& destinations);
// The restart times within the last ten minutes before `nowMs`.
QList<qint64> recentRestarts(const QList<qint64>& times, qint64 nowMs);
// Going live again after a crash is allowed: restarts wanted, a live record with destinations,
// fewer than three automatic restarts in the last ten minutes.
bool shouldRestart(bool restartAllowed, const State& state, qint64 nowMs);
// This launch is the automatic restart after a crash ("--recovered-from-crash" among the
// program's arguments, unless a test said otherwise).
bool isCrashRestart();
void setCrashRestart(bool restarted);

// What a crash while live led to, for its notice.
enum class Outcome {
    nothing = 0,
    liveAgain = 1,
    restartOff = 2,
    tooManyRestarts = 3,
    couldNotRestart = 4,
};
// The notice's title: empty for nothing; "Studio restarted after a crash" when live again; else
// "Studio crashed while you were live".
QString noticeTitle(Outcome outcome);
// The notice's text with the crash time ("HH:mm"), the automatic restarts in the last ten
// minutes, whether it came back later than the service keeps a stream, and whether the service
// was among the destinations; each but nothing ends with where the crash report is.
QString noticeText(Outcome outcome, const QString& crashTime, int restarts, bool late, bool service);

// "You were live when Studio stopped at %1. Go live again?"
QString offerText(const QString& stopTime);
// A local "HH:mm", or "(unknown time)" for a time of 0 or less.
QString timeText(qint64 msSinceEpoch);

}  // namespace tandra::liverecovery
