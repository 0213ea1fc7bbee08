#pragma once
// The core's device and input lists as the front end asks for them: audio endpoints (a test may
// put a file of its own in their place), cameras and capture cards labelled, capture modes and
// their frame rates, the programs whose sound can be captured, game pads, what input can be
// read, and the size of an input overlay's layout file. A null or unreadable answer reads as
// empty. GUI thread only.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

#include "sources/device_records.h"

namespace tandra {

// With TANDRA_TEST_HOOKS "1" and TANDRA_TEST_AUDIO_DEVICES naming a readable file: its array;
// otherwise the core's endpoints.
QJsonArray audioDeviceList();
QList<AudioDevice> audioInputList();
QList<AudioDevice> audioOutputList();
bool microphonesHiddenNow();
// Whether the sound of output endpoints can be captured: it can here.
bool desktopAudioSupported();
QList<CaptureDevice> captureDeviceList();
QJsonArray captureModes(const QString& deviceId, const QString& devicePath);
QJsonArray frameRateChoices(const QJsonArray& modes, const QString& size);
// {"applications", "background", "error"} as the core lists the programs making sound.
QJsonObject appList();
QJsonArray inputGamepads();
QJsonObject inputCaptureStatus();
QJsonObject inputOverlayLayoutInfo(const QString& path);
// The layout's size, asked again only when the file changed; invalid for a missing file or one
// that is no layout.
QSize inputOverlayLayoutSize(const QString& path);

// The command that starts a Flatpak game so that it can be captured, or why there is none.
struct FlatpakLaunch {
    QString command;
    QString error;
    QString overrideCommand;
    bool needsOverride = false;
};
FlatpakLaunch flatpakLaunchCommand(const QString& gameId, const QString& command);

}  // namespace tandra
