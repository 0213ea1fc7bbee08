#pragma once
// What the window says about a recording, from the core's replies: the recorded length, the
// encoder's name, the file the next recording goes to and the summary after a stop.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tandra::recordingtext {

// Frames per second of a reply's "fps" ({"num", "den"}; 60/1 by default), else of `canvas`'s.
double frameRate(const QJsonObject& reply, const QJsonObject& canvas);
// Whole seconds of `frames` at `rate`, rounded half away from zero.
qint64 seconds(qint64 frames, double rate);
// "M:SS" (125 s: "2:05").
QString length(qint64 seconds);
// The frames a status reply says were written: max("written_frames", "written_ticks"), or the
// encoded "frames" while neither is counted.
qint64 statusFrames(const QJsonObject& status);
// The frames of a stop reply.
qint64 stopFrames(const QJsonObject& stopped);
// "x264 (software)" for "x264" and "libx264"; else the name from its sixth character, upper case.
QString encoderLabel(const QString& encoder);
// The media folder followed by "/Tandra yyyy-MM-dd hh-mm-ss.mp4" at that time.
QString recordingPath(const QString& mediaFolder, const QDateTime& at);
// A start that came late: the first picture of a status or stop reply ("first_picture_after_ms")
// went out at least kLateStartMs after its start was asked for, beyond `expectedMs` (a stream
// delay's own wait). When it did ("first_picture_ms", "hh:mm:ss" in local time) and how long after
// ("M:SS"); none when it began in time or hasn't begun.
// A normal start, even on a loaded machine, sends within a few seconds.
inline constexpr qint64 kLateStartMs = 5000;
struct LateStart {
    QString at;
    QString after;
};
std::optional<LateStart> lateStart(const QJsonObject& reply, qint64 expectedMs = 0);
// The frames a recording's reply says its viewers lost: its "lost" (skipped, or dropped with
// their place held), else its "dropped".
qint64 lostFrames(const QJsonObject& reply);
// The toast after a stop: "Saved %1 (M:SS)" or the stopped-early text, with when it began if that
// was late (" (began at 12:34:56, 2:10 after Record)") and what was lost: the
// frames the encoder dropped apart from those the program didn't draw in time ("not_drawn", at
// the rate it reached, "canvas_fps"), and the sound the mixer filled with silence for a late
// source ("audio_filled", 10 ms blocks).
QString stopSummary(const QJsonObject& stopped, const QString& pathsText, double rate);
// The toast after a stream ended, from its last live status: "Stream ended.", when each destination
// that began late began (" (Twitch began at 12:34:56, 2:10 after Go live)"), and the frames its
// servers lack, each once under its cause: the encoder's, its canvas's (not drawn in time, at the
// rate it reached of the encode's, "encoder_fps"), and those dropped on the way to the servers;
// they add up to the statuses' "lost_frames". A canvas whose missed frames the held picture
// filled (none lacking) has its rate said without a count. The sound filled with silence for a
// late source ("audio_filled") is told once: every destination carries the one mix.
QString streamEndSummary(const QJsonObject& lastStatus);
// The destinations of `later` (a live status or the stop's answer, {"canvases": [...]}) with
// those only `earlier` still has, each counting the most either counted of its lost frames
// ("lost_frames", "encoder_lost", "not_drawn", "not_drawn_held") and of its sound filled with
// silence ("audio_filled"): the counts of the whole run, as
// {"canvases": [...]}; empty when neither has a destination.
QJsonObject withRunLosses(const QJsonObject& earlier, const QJsonObject& later);
// A destination's note without its name in front ("Slow: the encoder ..." for "Slow").
QString noteOf(const QString& note, const QString& name);

}  // namespace tandra::recordingtext
