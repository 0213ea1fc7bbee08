#pragma once
// The one record of encoder options that every recording, replay buffer and stream start hands
// the core, built from the recording settings each time (nothing cached); the option boxes of
// the Recording dialog; and the Replay buffer dialog's memory line.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QComboBox;

namespace tandra {

// {"encoder": "x264"} only when "recording/encoder" is exactly "x264"; "x264" with the stored
// "preset", "tune", "profile", "rate_control" (non-empty texts), "crf" (number) and "bframes"
// (integer), only when it holds any. Empty when the store holds none of them.
QJsonObject encoderOptions();

// A combo box of the values (text and data alike), led by an item of emptyLabel with empty data
// when emptyLabel is not empty; the item whose data equals current is selected, else the first.
QComboBox* x264OptionCombo(const QStringList& values, const QString& current,
                           const QString& emptyLabel);

// The memory line of a replay estimate answer: its "error", or "About %1 MB (%2 Mb/s at %3×%4)"
// ("...; both canvases" for both).
QString replayEstimateText(const QJsonObject& answer);

}  // namespace tandra
