#include "live/destination_row_text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra::golive {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("GoLiveDialog", text);
}

// Both sides of "resolution" when they are whole numbers of at least 1.
bool resolution(const QJsonObject& geometry, int& width, int& height) {
    const QJsonArray sides = geometry.value(QStringLiteral("resolution")).toArray();
    if (sides.size() != 2) {
        return false;
    }
    for (const QJsonValue& side : sides) {
        if (!side.isDouble() || side.toDouble() != std::floor(side.toDouble()) || side.toDouble() < 1) {
            return false;
        }
    }
    width = sides.at(0).toInt();
    height = sides.at(1).toInt();
    return true;
}

}  // namespace

int frameRate(const QJsonObject& geometry) {
    const QJsonObject fps = geometry.value(QStringLiteral("fps")).toObject();
    const double num = fps.value(QStringLiteral("num")).toDouble(60);
    const double den = std::max(1.0, fps.value(QStringLiteral("den")).toDouble(1));
    return std::max(1L, std::lround(num / den));
}

QJsonObject canvasGeometry(const QJsonObject& record) {
    const QJsonObject info = record.value(QStringLiteral("canvas_info")).toObject();
    return info.isEmpty() ? record.value(QStringLiteral("canvas")).toObject() : info;
}

QJsonObject encodePlanRequest(const QJsonObject& record) {
    const QJsonObject geometry = canvasGeometry(record);
    int width = 1920;
    int height = 1080;
    int w = 0;
    int h = 0;
    if (resolution(geometry, w, h)) {
        width = w;
        height = h;
    }
    QJsonObject request{{"platform", record.value(QStringLiteral("platform"))},
                        {"width", width},
                        {"height", height},
                        {"fps", frameRate(geometry)}};
    if (record.value(QStringLiteral("canvas")).isString()) {
        request.insert(QStringLiteral("canvas"), record.value(QStringLiteral("canvas")));
    }
    for (const char* member : {"ingest", "encode"}) {
        if (record.contains(QLatin1String(member))) {
            request.insert(QLatin1String(member), record.value(QLatin1String(member)));
        }
    }
    return request;
}

QJsonObject encodePlan(const QJsonObject& record) {
    const QByteArray text = QJsonDocument(encodePlanRequest(record)).toJson(QJsonDocument::Compact);
    return parseObject(takeCoreString(core_golive_plan(text.constData())));
}

QString serviceSubtitle(const QJsonObject& record) {
    const QString user = record.value(QStringLiteral("user")).toString();
    QString text = record.value(QStringLiteral("protocol")).toString() == QLatin1String("quillet")
                       ? tr("as @%1 over Quillet").arg(user)
                       : tr("as @%1").arg(user);
    const QJsonObject geometry = canvasGeometry(record);
    int width = 0;
    int height = 0;
    if (resolution(geometry, width, height)) {
        const int lines = std::min(width, height) / 2 * 2;
        text += QStringLiteral(" \u00b7 %1p%2").arg(lines).arg(frameRate(geometry));
    }
    return text;
}

QString platformSubtitle(const QJsonObject& record, const QJsonObject& plan) {
    const QString name = record.value(QStringLiteral("name")).toString();
    const QString picture =
        plan.value(QStringLiteral("summary")).toString().section(QStringLiteral(" \u00b7 "), 0, 0);
    if (picture.isEmpty()) {
        return tr("Sends with %1's best settings for your canvas").arg(name);
    }
    const bool manual = plan.value(QStringLiteral("manual_kbps")).toBool() ||
                        record.contains(QStringLiteral("encode")) ||
                        record.contains(QStringLiteral("ingest"));
    if (manual) {
        const double mbps = plan.value(QStringLiteral("video_kbps")).toDouble() / 1000.0;
        return tr("Sends %1 at %2 Mb/s \u2014 %3, your settings")
            .arg(picture, QString::number(mbps, 'g', 3), name);
    }
    return tr("Sends %1 \u2014 %2's best for your canvas").arg(picture, name);
}

QString customServerSubtitle() {
    return tr("Custom server");
}

QString offSubtitle() {
    return tr("Off for this stream \u00b7 still saved");
}

}  // namespace tandra::golive
