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
        if (lostFrames(stopped) > 0) {
            summary += tr(" (%1 frames dropped: the encoder couldn't keep up)")
                           .arg(lostFrames(stopped));
        }
    }
    if (count(stopped, "audio_dropped") > 0) {
        summary += tr(" (%1 ms of sound dropped: the recorder fell behind)")
                       .arg(count(stopped, "audio_dropped") * 10);
    }
    return summary;
}

QString streamEndSummary(const QJsonObject& lastStatus) {
    QJsonArray entries = lastStatus.value(QStringLiteral("canvases")).toArray();
    if (entries.isEmpty() && !lastStatus.isEmpty()) {
        entries.append(lastStatus);
    }
    // The destinations of one canvas share its encode: its losses count once.
    QMap<QString, qint64> encoderByCanvas;
    qint64 network = 0;
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        const qint64 lost = count(entry, "lost_frames");
        const qint64 encoderLost = std::min(count(entry, "encoder_lost"), lost);
        qint64& canvas = encoderByCanvas[entry.value(QStringLiteral("canvas")).toString()];
        canvas = std::max(canvas, encoderLost);
        network += lost - encoderLost;
    }
    qint64 encoder = 0;
    for (const qint64 one : encoderByCanvas) {
        encoder += one;
    }
    QString summary = tr("Stream ended.");
    if (encoder > 0) {
        summary += tr(" (%1 frames dropped: the encoder couldn't keep up)").arg(encoder);
    }
    if (network > 0) {
        summary += tr(" (%1 frames dropped on the way to the server)").arg(network);
    }
    return summary;
}

}  // namespace tandra::recordingtext
