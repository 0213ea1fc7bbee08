#pragma once
// The one object that holds the core handle: it opens collections, pulls the state snapshot,
// sends every undoable edit as a transaction and carries core events onto the GUI thread.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/snapshot_parser.h"
#include "core/state_readers.h"

struct TandraCore;

namespace tandra {

class CoreClient : public QObject {
    Q_OBJECT

  public:
    explicit CoreClient(QObject* parent = nullptr);
    ~CoreClient() override;

    bool open(const QString& folder, QString* error);
    // Saves the open collection first and keeps it open when that fails or the new one does
    // not open.
    bool reopen(const QString& folder, QString* error);
    void refresh();
    bool saveNow(int timeoutMs);

    TandraCore* handle() const { return handle_; }
    const QJsonObject& state() const { return readers_.state(); }
    const StateReaders& readers() const { return readers_; }
    QString folder() const { return folder_; }
    QString undoLabel() const { return undoLabel_; }
    QString redoLabel() const { return redoLabel_; }
    QStringList layerSelection() const { return layerSelection_; }
    bool editingVertical() const { return readers_.editingVertical(); }
    void setEditingVertical(bool on);
    void setLayerSelection(const QStringList& ids);

    bool transact(const QString& label, const QJsonArray& commands,
                  const QString& coalesce = QString());
    bool transactLive(const QString& label, const QJsonArray& commands, const QString& coalesce);
    void settle();
    bool undo();
    bool redo();
    bool handleReply(const QByteArray& answer);
    // How many times the whole state was pulled from the core, for tests of what asks for one.
    int fullPulls() const { return fullPulls_; }

    // The scene edits several windows share.
    bool setPreview(const QString& sceneId);
    void take();
    bool setStudioMode(bool on);
    // Whether studio mode is on: the collection names a preview scene that exists.
    bool studioMode() const { return !readers_.previewScene().isEmpty(); }
    // Where an audio source takes its sound from: the application object the picker names, or
    // automatically again for an empty one. Each call is an undo step of its own, never merged
    // with another; an empty id or one that names no source sends nothing.
    void setSoundApplication(const QString& sourceId, const QJsonObject& application) {
        if (sourceId.isEmpty() || readers_.source(sourceId).isEmpty()) {
            return;
        }
        const QJsonValue value = application.isEmpty()
                                     ? QJsonValue(QJsonValue::Null)
                                     : QJsonValue(QJsonObject{{"t", "opaque"}, {"v", application}});
        transact(application.isEmpty() ? tr("Sound from automatically") : tr("Sound from"),
                 QJsonArray{QJsonObject{{"cmd", "set_property"},
                                        {"node", sourceId},
                                        {"key", "sound_application"},
                                        {"value", value}}});
    }
    // The studio-wide switches: each sends nothing when the wanted state already holds, else
    // one undoable batch; false when the core refused it.
    bool setDefaultTransition(const QJsonObject& transition);
    // An empty transition: the scene (or the pair) plays the usual one again.
    bool setSceneTransition(const QString& sceneId, const QJsonObject& transition);
    bool setPairTransition(const QString& fromId, const QString& toId,
                           const QJsonObject& transition);
    // On adds a 1080 x 1920 vertical canvas at the main canvas's rate, or shows the hidden one;
    // off hides it (its layouts stay).
    bool setVerticalCanvas(bool on);
    // The vertical canvas follows the main canvas's program (an empty id) or stays on a scene;
    // false without a vertical canvas.
    bool setVerticalProgram(const QString& sceneId);
    // The scene the virtual camera sends; empty: what is on air.
    bool setVcamScene(const QString& sceneId);

    // Commands a layer action adds to its own batch.
    // While the vertical canvas is edited and the scene has no layout there: its layout, copied
    // from the main canvas's.
    QJsonArray ensureLayoutCommand(const QString& sceneId) const;
    // The layers' removal, then the release of the sources they showed.
    QJsonArray removeItemCommands(const QStringList& itemIds) const;
    // The release of the sources the layers (and, with a scene id, every layer of that scene)
    // show, each once; an empty object when there are none.
    QJsonObject releaseCommand(const QStringList& itemIds, const QString& sceneId) const;
    // The layers an action on this layer applies to: the whole selection when it holds the layer.
    QStringList targetsFor(const QString& itemId) const;

    // The mixer's questions, each answered from the open core (empty without one): the routing
    // plan of the channels towards viewers and the VOD ({"routes", "sliders_used", "stems",
    // "twitch_vod"}), the commands that flip a channel in or out of the VOD, the meters of the
    // last 50 ms and the monitor buses' status.
    QJsonObject audioRouting(bool stems) const;
    QJsonArray vodTracks(const QString& sourceId) const;
    QJsonArray audioLevels() const;
    QJsonObject monitorStatus() const;
    // A channel's row of the streaming service's audio set-up ({"source", "name", "type_id",
    // "kind", "current", "suggested", "send", "music"}); empty for an id that is no channel.
    QJsonObject newSourcePlan(const QString& sourceId) const;
    // The system's audio endpoints, [{"id", "name", "input", "output", ...}]; needs no core.
    static QJsonArray audioDevices();
    // The viewer-mix plan for a Cutter+ account or not, with at most `layers` rungs and the top
    // rung's bitrate (below 1: automatic); empty without a core.
    QJsonObject viewerMixPlan(bool cutterPlus, int layers, int kbps) const;
    // A channel's sound as placed now ({"current", ...}: the set-up row); empty for no channel.
    QJsonObject soundPlan(const QString& sourceId) const;
    // The set_audio commands that give those sources' sound (none listed: every source) the place
    // their kind and name suggest, their mixer folders too when asked.
    QJsonArray smartDefaults(const QStringList& sourceIds, bool folders) const;
    // What a new source of that type and name is ({"visibility", "folder"}); needs no core.
    static QJsonObject sourceTypeInfo(const QString& typeId, const QString& name);

    // Copying and pasting between layers and sources: each answer is the core's plan, read off
    // the last published state ({"settings"}, {"style"}, {"transform"}; a paste's {"commands",
    // "report"}, sent by the caller as its own batch), or {"error"}; empty without a core.
    QJsonObject copySettings(const QString& sourceId) const;
    QJsonObject copyStyle(const QString& layerId, const QStringList& parts) const;
    QJsonObject copyTransform(const QString& layerId) const;
    QJsonObject pasteFilters(const QString& fromId, const QStringList& layerIds) const;
    QJsonObject pasteSettings(const QJsonObject& settings, const QStringList& sourceIds) const;
    QJsonObject pasteStyle(const QJsonObject& style, const QStringList& layerIds) const;
    QJsonObject pasteTransform(const QJsonObject& transform, const QStringList& layerIds) const;
    // The commands and report that put another source in a layer's place ({"item", "source" or
    // "create", "sizes"}).
    QJsonObject replaceSource(const QJsonObject& request) const;

    // The automations' run records, oldest first; empty without a core.
    QJsonArray automationRuns() const;
    // Runs the automation now: empty when it ran, else why not.
    // Empty once the rule has started, else why not ("Studio isn't ready" without a core).
    QString runRule(const QString& ruleId);
    // The run log, newest first; empty without a core.
    QJsonArray ruleRuns() const;
    // The live state of each detector the core runs; empty without a core.
    QJsonArray detectorStates() const;
    // {"dropped","enabled","folder"}; empty without a core or a running engine.
    QJsonObject fireLogStatus() const;
    // The kept fire records, newest first; one detector's when an id is given.
    QJsonArray recentFires(const QString& detectorId) const;
    // Why global hotkeys can't work here, empty when they can (or without a core).
    QString hotkeyProblem() const;
    // Chat sounds on or off in the open core; storing the choice is the caller's.
    void setChatSounds(bool on);
    // "automation/fire_log", on until turned off; the setter hands it to an open core too.
    static bool fireLogEnabled();
    void setFireLog(bool on);

    // Finds the present device a camera or audio device source records; the error, or empty.
    QString reconnectSource(const QString& sourceId);
    // The error ends by offering a reconnect.
    static bool offersReconnect(const QString& error);

    // A transition's name for the chrome.
    static QString transitionLabel(const QJsonObject& transition);
    // The pack transitions' catalog, read once; a pack entry's name (its id when unknown).
    static QJsonArray transitionPack();
    static QString packName(const QString& packId);
    // The core's transition of that type (a built-in type, an effect name or "pack:" and a pack
    // id) with its starting settings and the duration (below 1 ms as 0); empty when the core
    // cannot describe it.
    static QJsonObject transitionInfo(const QString& type, int durationMs);

    // Where recordings, screenshots and saved replays go: "output/media_folder" when it names an
    // existing folder this user owns, else the default, "Tandra" in the user's movies folder (the
    // home folder when there is none).
    static QString mediaFolder();
    static QString defaultMediaFolder();
    // Stores a new media folder (empty or the default: back to the default) and announces a
    // change; the reason it can't be used, with nothing stored, or empty.
    QString setMediaFolder(const QString& folder);
    // Empty when the folder is absolute, exists or can be made, is this user's and takes a file;
    // else the text to show.
    static QString checkWritableFolder(const QString& folder);
    // Why the stored media folder isn't used, or empty when it is (or none is stored).
    static QString refusedMediaFolderNotice();
    // Says that through `notice`, once for each stored folder; done on every open.
    void tellRefusedMediaFolder();

    // Monitor bus 1 to 4 as stored: {"device", "volume" (0 to 1), "enabled"}; bus 1 is on and
    // the others off until the user says otherwise. An empty object for any other number.
    static QJsonObject monitorBus(int bus);
    // Bus 1's device (empty: the system's default output).
    static QString monitorDevice();
    // Stores one member of a bus ({"enabled"}, {"device"} or {"volume"}, 0 to 1) and hands the
    // bus to an open core; nothing for a bus outside 1 to 4.
    void setMonitorBus(int bus, const QJsonObject& change);
    // Bus 1 plays on that device and is switched on.
    void setMonitorDevice(const QString& deviceId);
    // "Headphones play only what's on air", off until turned on.
    static bool headphonesOnAir();
    // Stores the choice, hands it to an open core and announces it; nothing when unchanged.
    void setHeadphonesOnAir(bool on);
    // Pushes the stored audio settings into the open core (it keeps none of them across opens):
    // headphones on air, chat sounds and each monitor bus's device and volume. Nothing without
    // a core.
    void applyAudioSettings();

    static QString newId();
    static QString abiMismatchText(int coreAbi);
    static void onCoreEvent(void* user, const char* json);

  signals:
    void changed();
    void committed(QJsonArray commands);
    void layerSelectionChanged();
    void headphonesOnAirChanged(bool on);
    void mediaFolderChanged(QString folder);
    void commitRejected(QString message);
    void notice(QString message);
    void saveFailed(QString message);

  private:
    // Takes every notice that arrived since the last turn and pulls the state once for all of
    // them.
    Q_INVOKABLE void takeNotices();
    // Whether the notice asks for a pull; a save failure is announced here.
    bool noticeNeedsPull(const QByteArray& json);
    // A change of the revision right after the one held whose events only put scenes on
    // programs: the held state follows it without a pull, and true. False when anything else
    // changed, or another change came between.
    bool followProgramSwitch(const QJsonObject& change);
    // The undo labels, then `changed`.
    void announce();
    void registerSaver(bool on);
    void attach(TandraCore* handle, const QString& folder);
    void closeHandle(TandraCore* handle);
    QByteArray sendBatch(const QString& label, const QJsonArray& commands, const QString& coalesce);

    TandraCore* handle_ = nullptr;
    QString folder_;
    // Each pull's text is read reusing what the pull before read of it.
    SnapshotParser parser_;
    StateReaders readers_;
    QStringList layerSelection_;
    bool stale_ = false;
    int fullPulls_ = 0;
    qint64 liveRevision_ = 0;
    QString undoLabel_;
    QString redoLabel_;
    // The notices the core's thread hands over, and whether a take is already queued for them.
    QMutex noticesLock_;
    QList<QByteArray> notices_;
    bool takePosted_ = false;
};

}  // namespace tandra
