#pragma once
// The mixer dock's content: one channel per entry of the core's routing plan, in its order, with
// the viewer-slider summary, the view and lock menu, and the level poll that feeds every meter.
// It keeps no audio state: it reads the snapshot and the plan through the client and sends
// every change as an undoable batch.

#include <QHash>
#include <QJsonValue>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;
class DeviceCombo;
class DragReorder;
class FitLabel;
class MixerStrip;

class MixerPanel : public QWidget {
    Q_OBJECT

  public:
    explicit MixerPanel(CoreClient& client, QWidget* parent = nullptr);

    // "compact", "rows" or "vertical", from the settings.
    static QString currentView();
    // Marks the channel of the source a new-source card asks about.
    void setAsking(const QString& sourceId);

    // Reads the state and the view settings again, as after a change ("mixer/show" set elsewhere).
    void refresh();

    // The source channels shown, in order.
    QStringList channelIds() const;
    MixerStrip* strip(const QString& sourceId) const;
    // The line that names the monitor buses that are not playing.
    QLabel* busErrorLabel() const { return busErrorLabel_; }
    // Moves a channel to `index` among the source channels, as one undoable batch.
    void moveChannel(const QString& sourceId, int index);
    // Runs one level poll now (the timer runs it every 33 ms).
    void pollLevels();
    // Reads the account's Cutter+ status off the GUI thread (the panel does at its start) and
    // stores it; the channels are built again when it changed what they were built with.
    void askCutterPlus();
    // The level poll's timer, for the window to slow while the panel rests, and the question
    // whether the panel rests now (out of sight, no output running): then a poll does nothing.
    QTimer* levelTimer() const { return levelTimer_; }
    void setRestingCheck(std::function<bool()> resting) { resting_ = std::move(resting); }
    // Told of every rebuild of the channels (the window counts them under "mixer").
    void setRebuildCounter(std::function<void()> counter) { rebuildCounter_ = std::move(counter); }

  signals:
    void openViewerMix();
    void openOrbiskSetup();
    void openSourceSettings(QString sourceId, bool filters);
    // "Add to scenes…": the window asks which further scenes get a layer of the source.
    void openAddToScenes(QString sourceId);

  private:
    struct PendingGain {
        QJsonValue gain;
        bool dirty = false;
    };

    void onChanged();
    // A held fader or a running drag keeps a rebuild back until it ends.
    bool holdsRebuild() const;
    void rebuild();
    void refreshStripValues();
    void applySceneFilter();
    void wireStrip(MixerStrip* strip);
    void queueGain(const QString& sourceId, const QJsonValue& gain);
    void flushGains(bool final);
    void setMuted(MixerStrip* strip, bool muted);
    void reconnect(const QString& sourceId);
    void showLayoutButton();
    void editMonitorBuses();
    void editMonitorSends(const QString& sourceId);
    void refreshMonitorDevice();
    void showMonitorBusErrors();
    void refreshSceneCounts();
    void restoreScroll();
    void checkScroll(Qt::Orientation axis);
    void sendMonitoring(MixerStrip* strip, const QString& field, const QString& key,
                        const QString& label);

    CoreClient& client_;
    QBoxLayout* stripsLayout_ = nullptr;
    QVBoxLayout* noAudioLayout_ = nullptr;
    QWidget* noAudioSection_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    FitLabel* summaryLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QToolButton* layoutButton_ = nullptr;
    DeviceCombo* deviceCombo_ = nullptr;
    QLabel* busErrorLabel_ = nullptr;
    bool faderHeld_ = false;
    // A fresh number per fader press: the core joins a press's edits into one undo step however
    // long the hand rests on the fader.
    quint64 faderGesture_ = 0;
    bool rebuildPending_ = false;
    QHash<QString, PendingGain> pendingGains_;
    QTimer* flushTimer_ = nullptr;
    QByteArray planKey_;
    QHash<QString, QPointer<MixerStrip>> strips_;
    QStringList order_;
    QHash<QString, QString> reconnectErrors_;
    QString askingId_;
    QTimer* levelTimer_ = nullptr;
    int levelTicks_ = 0;
    bool cutterPlusKnown_ = false;
    std::function<bool()> resting_;
    std::function<void()> rebuildCounter_;
    DragReorder* dragReorder_ = nullptr;
    // Per source, the More menu's "In %1 of %2 scenes".
    QHash<QString, QPointer<QAction>> sceneCounts_;
    // Scroll keeping over a rebuild: the values to put back (-1: none), the scroll bars' maxima
    // when they were last put back (-1: not yet), and whether they are being put back now.
    int savedScroll_[2] = {-1, -1};
    int restoreMax_[2] = {-1, -1};
    bool restoring_ = false;
};

}  // namespace tandra
