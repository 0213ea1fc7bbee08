#include "window/live/recording_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace tandra::recordingtext {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::MainWindow", text);
}

qint64 count(const QJsonObject& reply, const char* key) {
    return static_cast<qint64>(reply.value(QLatin1String(key)).toDouble());
}

// The frames lost a reply puts down to the program: those it didn't draw in time.
qint64 notDrawnOf(const QJsonObject& reply, qint64 lost) {
    return std::clamp(count(reply, "not_drawn"), qint64{0}, lost);
}

// " (%1 frames missing: the canvas drew only %2 of %3 fps)", without "of %3" when the frame
// rate asked for isn't known (0).
QString notDrawnText(qint64 frames, const QJsonValue& reached, double rate) {
    if (!reached.isDouble()) {
        return tr(" (%1 frames missing: the canvas wasn't drawn in time)").arg(frames);
    }
    const QString drawn = QString::number(reached.toDouble(), 'g', 3);
    return rate > 0 ? tr(" (%1 frames missing: the canvas drew only %2 of %3 fps)")
                          .arg(frames)
                          .arg(drawn, QString::number(rate, 'g', 4))
                    : tr(" (%1 frames missing: the canvas drew only %2 fps)").arg(frames).arg(drawn);
}

// " (the canvas drew only %1 of %2 fps; the held picture stood in)": frames the canvas didn't
// draw whose place the held picture took, which no one lacks.
QString heldText(const QJsonValue& reached, double rate) {
    const QString drawn = QString::number(reached.toDouble(), 'g', 3);
    return rate > 0 ? tr(" (the canvas drew only %1 of %2 fps; the held picture stood in)")
                          .arg(drawn, QString::number(rate, 'g', 4))
                    : tr(" (the canvas drew only %1 fps; the held picture stood in)").arg(drawn);
}

// " (%1 ms of sound missing: a source's sound came too late)": the 10 ms blocks the mixer filled
// with silence for a source heard in them.
QString soundMissingText(qint64 blocks) {
    return blocks > 0 ? tr(" (%1 ms of sound missing: a source's sound came too late)").arg(blocks * 10)
                      : QString();
}

}  // namespace

double frameRate(const QJsonObject& reply, const QJsonObject& canvas) {
    const QJsonObject fps = reply.contains(QStringLiteral("fps"))
                                ? reply.value(QStringLiteral("fps")).toObject()
                                : canvas.value(QStringLiteral("fps")).toObject();
    const double num = fps.value(QStringLiteral("num")).toDouble(60);
    const double den = fps.value(QStringLiteral("den")).toDouble(1);
    return num / std::max(den, 1.0);
}

qint64 seconds(qint64 frames, double rate) {
    return static_cast<qint64>(std::round(static_cast<double>(frames) / std::max(rate, 1.0)));
}

QString length(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

qint64 statusFrames(const QJsonObject& status) {
    const qint64 written = std::max(count(status, "written_frames"), count(status, "written_ticks"));
    // A running recording whose writer does not count yet: the pictures encoded so far.
    return written > 0 ? written : count(status, "frames");
}

qint64 stopFrames(const QJsonObject& stopped) {
    if (stopped.contains(QStringLiteral("written_ticks"))) {
        return statusFrames(stopped);
    }
    if (stopped.contains(QStringLiteral("written_frames"))) {
        return count(stopped, "written_frames");
    }
    return count(stopped, "frames") + count(stopped, "repeated");
}

QString encoderLabel(const QString& encoder) {
    if (encoder == QLatin1String("x264") || encoder == QLatin1String("libx264")) {
        return tr("x264 (software)");
    }
    return encoder.mid(5).toUpper();
}

QString recordingPath(const QString& mediaFolder, const QDateTime& at) {
    return mediaFolder + QStringLiteral("/Tandra %1.mp4")
                             .arg(at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")));
}

std::optional<LateStart> lateStart(const QJsonObject& reply, qint64 expectedMs) {
    const QJsonValue after = reply.value(QStringLiteral("first_picture_after_ms"));
    const QJsonValue at = reply.value(QStringLiteral("first_picture_ms"));
    if (!after.isDouble() || !at.isDouble() ||
        static_cast<qint64>(after.toDouble()) - std::max(expectedMs, qint64{0}) < kLateStartMs) {
        return std::nullopt;
    }
    return LateStart{
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(at.toDouble())).toString(QStringLiteral("hh:mm:ss")),
        length(static_cast<qint64>(after.toDouble()) / 1000)};
}

qint64 lostFrames(const QJsonObject& reply) {
    return reply.contains(QStringLiteral("lost")) ? count(reply, "lost") : count(reply, "dropped");
}

QString stopSummary(const QJsonObject& stopped, const QString& pathsText, double rate) {
    const QString error = stopped.value(QStringLiteral("error")).toString();
    QString summary;
    if (!error.isEmpty()) {
        summary = tr("The recording stopped early: %1. What was recorded is in %2")
                      .arg(error, pathsText);
    } else {
        const qint64 secs = seconds(stopFrames(stopped), rate);
        summary = tr("Saved %1 (%2:%3)")
                      .arg(pathsText)
                      .arg(secs / 60)
                      .arg(secs % 60, 2, 10, QLatin1Char('0'));
        if (const std::optional<LateStart> late = lateStart(stopped)) {
            summary += tr(" (began at %1, %2 after Record)").arg(late->at, late->after);
        }
        // The encoder's losses and the program's are told apart.
        const qint64 lost = lostFrames(stopped);
        const qint64 notDrawn = notDrawnOf(stopped, lost);
        if (lost - notDrawn > 0) {
            summary += tr(" (%1 frames dropped: the encoder couldn't keep up)").arg(lost - notDrawn);
        }
        if (notDrawn > 0) {
            summary += notDrawnText(notDrawn, stopped.value(QStringLiteral("canvas_fps")), rate);
        }
    }
    if (count(stopped, "audio_dropped") > 0) {
        summary += tr(" (%1 ms of sound dropped: the recorder fell behind)")
                       .arg(count(stopped, "audio_dropped") * 10);
    }
    summary += soundMissingText(count(stopped, "audio_filled"));
    return summary;
}

QString streamEndSummary(const QJsonObject& lastStatus) {
    QJsonArray entries = lastStatus.value(QStringLiteral("canvases")).toArray();
    if (entries.isEmpty() && !lastStatus.isEmpty()) {
        entries.append(lastStatus);
    }
    // Each frame the server lacks counts once: the destinations of one canvas share its encode,
    // whose unsent frames ("encoder_lost") are the canvas's undrawn ones ("not_drawn") or the
    // encoder's; the rest of a destination's "lost_frames" were dropped on the way to its server.
    // Frames whose place the held picture took ("not_drawn_held") reached the server.
    struct CanvasLoss {
        qint64 encoder = 0;
        qint64 notDrawn = 0;
        qint64 notDrawnHeld = 0;
    };
    QMap<QString, CanvasLoss> byCanvas;
    QJsonValue reached;
    double rate = 0;
    qint64 network = 0;
    qint64 filled = 0;  // every destination carries the one mix: its silences count once
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        filled = std::max(filled, count(entry, "audio_filled"));
        const qint64 lost = count(entry, "lost_frames");
        const qint64 encoderLost = std::min(count(entry, "encoder_lost"), lost);
        CanvasLoss& canvas = byCanvas[entry.value(QStringLiteral("canvas")).toString()];
        canvas.encoder = std::max(canvas.encoder, encoderLost);
        canvas.notDrawn = std::max(canvas.notDrawn, notDrawnOf(entry, encoderLost));
        canvas.notDrawnHeld = std::max(canvas.notDrawnHeld, count(entry, "not_drawn_held"));
        if (!reached.isDouble()) {
            reached = entry.value(QStringLiteral("canvas_fps"));
            rate = entry.value(QStringLiteral("encoder_fps")).toDouble(0);
        }
        network += lost - encoderLost;
    }
    qint64 encoder = 0;
    qint64 notDrawn = 0;
    qint64 held = 0;
    for (const CanvasLoss& one : byCanvas) {
        encoder += one.encoder - std::min(one.notDrawn, one.encoder);
        notDrawn += one.notDrawn;
        held += one.notDrawnHeld;
    }
    QString summary = tr("Stream ended.");
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        const std::optional<LateStart> late =
            lateStart(entry, static_cast<qint64>(entry.value(QStringLiteral("delay_secs")).toDouble()) * 1000);
        if (!late) {
            continue;
        }
        const QString name = entry.value(QStringLiteral("destination")).toString();
        summary += name.isEmpty() ? tr(" (it began at %1, %2 after Go live)").arg(late->at, late->after)
                                  : tr(" (%1 began at %2, %3 after Go live)").arg(name, late->at, late->after);
    }
    if (encoder > 0) {
        summary += tr(" (%1 frames dropped: the encoder couldn't keep up)").arg(encoder);
    }
    if (notDrawn > 0) {
        summary += notDrawnText(notDrawn, reached, rate);
    } else if (held > 0 && reached.isDouble()) {
        // No frame is missing for it, but its viewers saw the picture stand still.
        summary += heldText(reached, rate);
    }
    if (network > 0) {
        summary += tr(" (%1 frames dropped on the way to the server)").arg(network);
    }
    summary += soundMissingText(filled);
    return summary;
}

namespace {

// A status's destinations: its "canvases", or the object itself when it has none.
QJsonArray entriesOf(const QJsonObject& status) {
    const QJsonArray canvases = status.value(QStringLiteral("canvases")).toArray();
    if (!canvases.isEmpty() || status.contains(QStringLiteral("canvases"))) {
        return canvases;
    }
    return status.isEmpty() ? QJsonArray() : QJsonArray{status};
}

QString entryKey(const QJsonObject& entry) {
    const QString id = entry.value(QStringLiteral("destination_id")).toString();
    return !id.isEmpty() ? id
                         : entry.value(QStringLiteral("destination")).toString() + QLatin1Char('\n') +
                               entry.value(QStringLiteral("canvas")).toString();
}

}  // namespace

QJsonObject withRunLosses(const QJsonObject& earlier, const QJsonObject& later) {
    QMap<QString, QJsonObject> before;
    QStringList order;
    for (const QJsonValue& one : entriesOf(earlier)) {
        const QJsonObject entry = one.toObject();
        before.insert(entryKey(entry), entry);
        order.append(entryKey(entry));
    }
    QJsonArray merged;
    QStringList seen;
    for (const QJsonValue& one : entriesOf(later)) {
        QJsonObject entry = one.toObject();
        entry.remove(QStringLiteral("canvases"));
        const QString key = entryKey(entry);
        const QJsonObject kept = before.value(key);
        for (const char* counter : {"lost_frames", "encoder_lost", "not_drawn", "not_drawn_held", "audio_filled"}) {
            const qint64 most = std::max(count(entry, counter), count(kept, counter));
            if (most > 0) {
                entry.insert(QLatin1String(counter), most);
            }
        }
        merged.append(entry);
        seen.append(key);
    }
    // A destination that ended before: what it lost still counts.
    for (const QString& key : order) {
        if (!seen.contains(key)) {
            merged.append(before.value(key));
        }
    }
    return merged.isEmpty() ? QJsonObject() : QJsonObject{{"canvases", merged}};
}

QString noteOf(const QString& note, const QString& name) {
    const QString prefix = name + QStringLiteral(": ");
    return !name.isEmpty() && note.startsWith(prefix) ? note.mid(prefix.size()) : note;
}

}  // namespace tandra::recordingtext
