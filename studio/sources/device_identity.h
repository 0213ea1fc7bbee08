#pragma once
// Finding a stored device again among the present ones by its identity (serial, stable id,
// container, location or id), however the system renamed, renumbered or moved it. A look-up that
// finds two candidates answers -1 rather than guess.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "sources/device_records.h"

namespace tandra {

// `devicePath`: the source's "device_path", lower-cased by the caller.
int findCaptureDevice(const QList<CaptureDevice>& devices, const QJsonObject& identity,
                      const QString& deviceText, const QString& devicePath);
int findAudioDevice(const QList<AudioDevice>& devices, const QJsonObject& identity,
                    const QString& deviceText);
// Whether the present endpoint `candidate` is the one `stored` names.
bool identityMatches(const QJsonObject& stored, const QJsonObject& candidate);
// True unless the stored member is a number the candidate's member doesn't equal.
bool numberFieldMatches(const QJsonObject& stored, const QJsonObject& candidate,
                        const QString& member);

// Trimmed, lower-cased, one leading "{" and one trailing "}" removed.
QString normalizeContainerId(const QString& text);
// "2- USB Audio" is "USB Audio".
QString stripIndexPrefix(const QString& text);
// "Microphone (3- USB Audio Device)" is "Microphone (USB Audio Device)".
QString normalizeDeviceName(const QString& text);
QString stripMonitorSuffix(const QString& text);
// "host:mic-1.monitor" is "mic-1".
QString endpointKey(const QString& text);

}  // namespace tandra
