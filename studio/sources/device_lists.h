#pragma once
// The device lists as choosers show them: cameras and capture cards labelled apart when names
// repeat and explained by kind, audio inputs and outputs without monitor endpoints, the notice
// for a system that hides its microphones, and windows split into games and the rest.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "sources/device_records.h"

namespace tandra {

// Label, display text (with the kind after the name) and tooltip of every device, in place.
void labelCaptureDevices(QList<CaptureDevice>& devices);
QString captureKindLabel(const QString& kind);
QString captureKindDescription(const QString& kind);

QList<AudioDevice> audioInputDevices(const QJsonArray& endpoints);
// With `capturableOnly`, only outputs whose sound a monitor endpoint records, under its identity.
QList<AudioDevice> audioOutputDevices(const QJsonArray& endpoints, bool capturableOnly);
// Names that occur more than once become "%1 #%2", counted per name in list order.
void numberDuplicateDeviceNames(QList<AudioDevice>& devices);

// Only where `platformHides`: no input is offered while an input that monitors an output is.
bool microphonesHidden(const QJsonArray& endpoints, bool platformHides);
QString microphonesHiddenText();

// The games (marked by the core, or of a known executable) and the other windows, in order.
QPair<QJsonArray, QJsonArray> splitGames(const QJsonArray& windows, const QJsonArray& knownGames);

}  // namespace tandra
