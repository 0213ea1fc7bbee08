#pragma once
// The one line under each Go live destination's name: what is sent there. The service says its
// account and picture height, a platform the core's encode plan for the canvas, a custom server
// only what it is.

#include <QJsonObject>
#include <QString>

namespace tandra::golive {

// The canvas geometry's frame rate ("fps" {"num", "den"}), rounded, at least 1.
int frameRate(const QJsonObject& geometry);
// The record's canvas geometry: "canvas_info", else its "canvas" object.
QJsonObject canvasGeometry(const QJsonObject& record);
// What the core's encode plan is asked for a platform record.
QJsonObject encodePlanRequest(const QJsonObject& record);
// The core's encode plan; empty when it answers nothing.
QJsonObject encodePlan(const QJsonObject& record);

QString serviceSubtitle(const QJsonObject& record);
QString platformSubtitle(const QJsonObject& record, const QJsonObject& plan);
QString customServerSubtitle();
QString offSubtitle();

}  // namespace tandra::golive
