#pragma once
// The two monitoring dialogs of the mixer: the computer's monitor buses ("Audio settings") and a
// source's sends, headphone policy and sync offset ("Advanced Audio Properties"). Each change
// applies at once; they close with a single Close button.

#include <QString>

#include <functional>

class QDialog;
class QGridLayout;
class QWidget;

namespace tandra {

class CoreClient;

// Bus r + 1's volume in grid row r: a slider on the fader law in column 2 and a typed volume in
// column 3; `changed` gets each committed amplitude (a drag commits once, at its end).
void addMonitorVolumeRow(QGridLayout* grid, int row, double amplitude,
                         std::function<void(double)> changed);

// Built, not run: the caller runs it modally. `busesChanged` runs after a bus is switched or
// given another device.
QDialog* makeMonitorBusesDialog(QWidget* parent, CoreClient& client,
                                std::function<void()> busesChanged);
QDialog* makeMonitorSendsDialog(QWidget* parent, CoreClient& client, const QString& sourceId);

}  // namespace tandra
