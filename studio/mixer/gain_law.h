#pragma once
// The mixer's volume law: an integer fader travel of 0 to 1000 against a gain in decibels (a JSON
// number, or null for silence), and the texts a gain is shown with.

#include <QJsonValue>
#include <QString>

namespace tandra {

inline constexpr int kFaderTop = 1000;

// 60 × log10(position / 1000): the travel fraction cubed in amplitude; null at or below 0.
QJsonValue gainFromPosition(int position);
// 1000 × 10^(gain / 60) rounded half away from zero and clamped to 0…1000; 0 for null.
int positionFromGain(const QJsonValue& gain);
// 10^(gain / 20) within 0…1; 0 for null.
double amplitudeFromGain(const QJsonValue& gain);
// The share of the fader's travel: "50%".
QString percentText(const QJsonValue& gain);
// "−6.0 dB" with the minus sign U+2212, "0.0 dB" near zero, "-∞ dB" for silence.
QString decibelText(const QJsonValue& gain);
// A meter level in dBFS as the peak readout shows it: "−6.0", or "−∞" at −60 and below.
QString peakText(double db);

}  // namespace tandra
