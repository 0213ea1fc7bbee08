#pragma once
// One source's channel in the mixer: drag grip, type icon and name, route caption and VOD badge,
// status note, peak readout, meter, fader, typed volume, mute and the More menu. Orientation 2
// stacks it as a strip beside the others, 1 lays it out as a row; a compact row hides the fader
// and takes volume on the meter. The panel wires the controls to the core.

#include <QFrame>
#include <QList>
#include <QPointer>

#include "mixer/mixer_rows.h"

class QLabel;
class QMenu;
class QToolButton;

namespace tandra {

class DragHandle;

class ChannelMeter;
class CoreClient;
class Fader;
class MonitorButton;
class VolumeValue;

class MixerStrip : public QFrame {
    Q_OBJECT

  public:
    struct Options {
        int orientation = 1;
        bool compact = false;
        bool locked = false;  // faders and typed volumes disabled
    };

    MixerStrip(CoreClient* client, const MixerChannel& channel, const Options& options,
               QWidget* parent = nullptr);

    const QString& sourceId() const { return id_; }
    Fader* fader() const { return fader_; }
    VolumeValue* volume() const { return volume_; }
    ChannelMeter* meter() const { return meter_; }
    QLabel* peakLabel() const { return peak_; }
    QLabel* statusLabel() const { return status_; }
    QToolButton* muteButton() const { return mute_; }
    MonitorButton* monitorButton() const { return monitor_; }
    QMenu* moreMenu() const { return more_; }
    QLabel* nameLabel() const { return name_; }
    // What the channel is dragged by: its handle, its type icon and its name.
    QList<QWidget*> grips() const;
    bool locked() const { return locked_; }

    // In strips, the "For viewers" submenu and the stem switch for the More menu.
    void addRoutingEntries(QMenu* menu);

    // The fader's tooltip and the readout for `gain`.
    void showFaderValue(const QJsonValue& gain);
    static void showMuteState(QToolButton* button, bool muted);

  signals:
    void visibilityChosen(QString key);
    void stemChosen(bool on);

  private:
    MixerChannel channel_;
    bool strips_ = false;
    QString id_;
    bool locked_ = false;
    Fader* fader_ = nullptr;
    VolumeValue* volume_ = nullptr;
    ChannelMeter* meter_ = nullptr;
    QLabel* peak_ = nullptr;
    QLabel* status_ = nullptr;
    QToolButton* mute_ = nullptr;
    MonitorButton* monitor_ = nullptr;
    QMenu* more_ = nullptr;
    QLabel* name_ = nullptr;
    DragHandle* handle_ = nullptr;
    QLabel* typeIcon_ = nullptr;
};

}  // namespace tandra
