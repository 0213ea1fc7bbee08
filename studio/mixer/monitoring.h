#pragma once
// How a source is heard on this computer, as the mixer shows it: its monitor mode, when it plays
// in the headphones, its sends to the four monitor buses; and the texts and signature of those.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

class QComboBox;

namespace tandra {

// "off", "monitor_only", "monitor_and_output" and their menu texts.
QStringList monitorModeKeys();
QString monitorModeText(const QString& key);
// "setting", "always", "on_air".
QStringList monitorWhenKeys();
QString monitorWhenText(int index, bool headphonesOnAir);

// 20 × log10(a) dB for an amplitude above 0, else null.
QJsonValue gainFromAmplitude(double amplitude);

// The four sends of an "audio" object: its "monitor_sends" when it holds exactly four, else bus
// 1 at full level while the source is monitored and silence elsewhere.
QList<double> monitorSends(const QJsonObject& audio);
// Heard on some bus: a send above 0, or (without sends) a mode other than "off".
bool monitorHeard(const QJsonObject& audio);
// The monitoring button's tooltip for the source's mode and policy.
QString monitorTooltip(const QJsonObject& audio, bool headphonesOnAir);
// What the monitoring button last showed: "m", "s" and "w" of the audio object, then "1" or "0"
// for the headphones-on-air flag.
QByteArray monitorSignature(const QJsonObject& audio, bool headphonesOnAir);

// "System default", the system's outputs, and "Not connected" for a stored id it lacks; the
// stored id selected.
void fillDeviceCombo(QComboBox* combo, const QString& storedId);

}  // namespace tandra
