// The filters that hold the program back: named beside the frame rate when it is far below the
// canvas's.
#include <QJsonArray>
#include <QJsonValue>

#include "window/status/status_line.h"

namespace tandra::statusline {
namespace {

constexpr double farBelow = 0.75;  // of the canvas's rate
const QString filtersLabel = QStringLiteral("filters: ");

}  // namespace

SlowFilters slowFilters(const QJsonObject& report, double programRate, double canvasRate) {
    const double frames = report.value("frames").toDouble(0);
    if (programRate < 0 || !(canvasRate > 0) || programRate >= farBelow * canvasRate ||
        !(frames >= 1)) {
        return {};
    }
    QString source;
    double most = 0;
    for (const QJsonValue& value : report.value("labelled").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString label = entry.value("label").toString();
        const double ms = entry.value("ms").toDouble(0);
        if (label.startsWith(filtersLabel) && ms > most) {
            source = label.mid(filtersLabel.size());
            most = ms;
        }
    }
    const double perFrame = most / frames;
    const double frameMs = 1000.0 / canvasRate;
    // Filters that take less than half a frame's time are not what holds it back.
    if (source.isEmpty() || perFrame < frameMs / 2) {
        return {};
    }
    SlowFilters slow;
    slow.text = tr("  ·  slowed by the filters of %1").arg(source);
    slow.toolTip = tr("The filters of %1 take %2 ms of every frame, where %3 fps leaves %4 ms for "
                      "a whole frame. Turning some of them off, or cutting the picture with the "
                      "layer's own crop instead of a crop filter beside other filters, brings the "
                      "frame rate back.")
                       .arg(source, QString::number(perFrame, 'f', 1),
                            QString::number(canvasRate, 'g', 4), QString::number(frameMs, 'f', 1));
    return slow;
}

}  // namespace tandra::statusline
