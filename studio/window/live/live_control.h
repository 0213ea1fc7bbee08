#pragma once
// The main window's production controls: recording, the replay buffer, the virtual camera and
// going live, driven from the header bar's buttons. Every core call that may wait on the network,
// a device or an encoder runs on the bounded job pool while its button says "Working…"; the
// answer comes back to the GUI thread as a queued call. The status polls read the core's counters
// and turn them into the buttons' texts, toasts and desktop notices.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "window/live/account_service.h"
#include "window/live/live_recovery.h"
#include "window/live/remote_state.h"
#include "mixer/silent_sound.h"

class QMenu;
class QTimer;
class QToolButton;
struct TandraRenderer;

namespace tandra {

class CoreClient;
class DestinationsMenu;
class HeaderBar;
class SessionWatch;
class MainWindow;

class LiveControl : public QObject {
    Q_OBJECT

  public:
    LiveControl(MainWindow& window, CoreClient& core, HeaderBar& bar);
    ~LiveControl() override;

    // Recording. `record` starts (on) or stops the recording of `canvas` ("main", "vertical",
    // "both"; empty: "recording/canvas"). The answer arrives later: recordingChanged then.
    void record(bool on, const QString& canvas);
    void toggleRecording(bool on) { record(on, QString()); }
    void pauseRecording(bool paused);
    // One status poll: the header's "REC M:SS" or "PAUSED M:SS".
    void updateRecordingStatus();
    // The Recording dialog, modal on the window.
    void recordingSettings();
    bool isRecording() const { return recording_; }
    // A start or stop handed to the pool and not answered yet.
    bool recordingWorking() const { return recordWorking_; }
    QString recordingPath() const { return recordingPath_; }
    // Every file the running recording writes.
    QJsonArray recordingPaths() const { return recordingPaths_; }
    QString recordError() const { return recordError_; }
    void clearRecordError() { recordError_.clear(); }

    // The replay buffer.
    void toggleReplay(bool on);
    void saveReplay();
    void refreshReplay();
    // The Replay buffer dialog, modal on the window.
    void replaySettings();
    bool replayOn() const { return replayOn_; }

    // The virtual camera.
    void toggleCamera(bool on);
    bool cameraOn() const { return cameraOn_; }

    // Going live. `toggleLive` (true) offers the switched-on destinations in the Go live window
    // (none: the destinations menu opens); (false) while live opens the live menu.
    void toggleLive(bool on);
    // The destinations menu under the button (null: at the cursor).
    void showDestinations(QToolButton* button);
    // The header bar's summary of where Go live sends the stream.
    void refreshDestinations();
    // The destinations menu's builder.
    DestinationsMenu* destinationsMenu() const { return destinationsMenu_; }
    // The Stream delay dialog, modal on the window.
    void streamDelaySettings();
    // Once nothing sends the vertical canvas while it shows: asks whether to hide it.
    void offerHideVerticalCanvas();
    // Starts with these records; the completion (may be empty) gets the reply first.
    void startLive(const QJsonArray& records, std::function<void(const QJsonObject&)> completion);
    // Ends the stream. `afterDelay` with a running delay: the header shows "Ending in…" and the
    // core sends what the delay holds before it ends; else the window resets at once and the
    // core ends every destination now. Both stops run on the pool.
    void stopLive(bool afterDelay = false);
    // Ends only these destinations (keys) while the rest go on; all of the sending ones: the
    // whole stream ends. The completion gets {"ok": true, "changed": false} when none of them
    // sends, {"ok": true, "ended_stream": true} when the whole stream ends, else
    // {"ok": true, "status": [final status of each]} or {"error": text} when none ended.
    void stopDestinations(const QStringList& keys,
                          std::function<void(const QJsonObject&)> completion = {});
    // Adds these records to the running stream; the completion gets the core's answer
    // ({"already_live", "failed", "ok", "results", "started"} or {"error"}).
    void startMore(const QJsonArray& records, std::function<void(const QJsonObject&)> completion);
    // Reconnects one sending destination (key); the completion gets {"ok": true, "changed":
    // false} when it isn't sending, {"ok": true, "status": the core's answer} or its error.
    void reconnectDestination(const QString& key, std::function<void(const QJsonObject&)> completion);
    // The destination keys sending right now (not those asked to end).
    QStringList sendingKeys() const;
    // The records of the switched-on destinations, as Go live offers them.
    QJsonArray destinationsToStart() const;
    // After "destinations/on" changed from `before` while live: the sending destinations switched
    // off end (the end-stream window when more than one sends), the ones switched on are offered
    // to go live now. Not live: nothing; while the stream is still starting: again 500 ms later.
    void destinationsToggledWhileLive(const QStringList& before);
    // The one-second poll of a running stream.
    void refreshLive();
    // The rows of the live menu, the reconnect entries and "End stream…".
    void fillLiveMenu(QMenu* menu, const QJsonObject& status);
    // The End stream command: which destinations end (the end-stream window when more than one
    // sends; `keys` pre-selects), the delay question, the raid offer, then the stop.
    void askEndStream(const QStringList& keys = {});
    // A stopped stream still plays out its delay.
    bool isEnding() const { return ending_; }
    bool isStarting() const { return starting_; }
    bool isLive() const;
    bool isLiveOrStarting() const;
    QString accountName() const { return accountName_; }
    void setAccountName(const QString& name) { accountName_ = name; }

    // The Orbisk account (the core's entries unless a test hands in its own).
    const account::Service& accountService() const { return account_; }
    void setAccountService(account::Service service);
    // Opens the account once with the API base from TANDRA_API, off the GUI thread; someone who
    // signed in from this studio before gets their name back from the answer.
    void openAccount();
    // Reads the account state off the GUI thread and takes its name and store error, then runs
    // `next` on the GUI thread; with no account to ask, runs `next` at once.
    void withAccountState(std::function<void()> next);
    // The sign-in dialog from the destinations menu: signed in, the service is switched on.
    // True when the user signed in.
    bool connectAccount();
    // A sign-in the window took part in ended with this account: the window keeps its name,
    // rebuilds the destinations and may offer the account the Orbisk audio set-up.
    void accountSignedIn(const QString& username);
    // The sign-in dialog from the sign-in banner: the destinations stay as they are.
    void signInFromBanner();
    // Offers the Orbisk audio set-up to a named account that hasn't seen it, once the window is
    // free: tried after 700 ms, then every 1.5 s (without end while live, else 400 times).
    void offerAudioSetup(const QString& account);
    // "Sign out of Orbisk": the window forgets the name at once; the core's sign-out runs on the
    // pool and its error, if any, is only logged.
    void signOut();
    // The core's live status; an empty object when there is none.
    QJsonObject liveStatus() const;

    // The quit. `confirmQuit` asks first while live or recording (true: go on quitting); a quit
    // that may not be refused is never asked about.
    bool confirmQuit();
    // Ends the stream, the recording, the replay buffer and the camera in that order on a
    // worker, waiting at most `boundMs` for them (and the end-of-stream notices) before the
    // quit goes on; the restart after a crash is disarmed first.
    void stopForQuit(int boundMs);
    // Anything running that a quit would end.
    bool anythingOnAir() const;

    // Live recovery: the record of what is live, written when a start succeeds, kept current
    // while live and ended when the stream ends; at the window's start a live record goes live
    // again at once (the restart after a crash), or the crash notice ("CrashRecoveryNotice") or
    // the offer to go live again ("GoLiveAgainOffer") waits for `showRecoveryFollowUp`.
    void checkRecoveryAtStart();
    // Shows what the start's check left to tell, once; the check runs first when it has not yet.
    // Nothing when there is nothing to tell.
    void showRecoveryFollowUp();
    void recoverLive(const liverecovery::State& state);
    void offerLiveAgain(const liverecovery::State& state, qint64 stopTimeMs);
    liverecovery::State recoveryRecord() const { return recovery_; }
    // Re-decides whether a crash now restarts the studio and goes live again; `toggled`: the
    // user switched restarting after a crash on or off.
    void updateRecoveryArming();
    void recoveryToggled(bool on);
    bool recoveryArmed() const { return recoveryArmed_; }
    // The watch of the Orbisk session.
    SessionWatch* sessionWatch() const { return sessionWatch_; }

    // On every change of the collection: the scene the virtual camera sent was deleted, so it
    // sends what is on air now (a toast says so, once).
    void watchCameraScene();

    // Whether the stream is silent only because its application captures wait for their
    // applications (the mixer's verdict of the collection now).
    silentsound::Verdict silentSound() const;
    // The Go live window's hint: the waiting line and what to do; empty when sound plays.
    QString silentHint() const;

    // Hands the Go live window its audio plan, silent-sound hint and platform editor.
    void installGoLiveProviders();

    // The state remote-control clients see (destinations, opt-outs, viewers), handed to the core
    // whenever it changes.
    void publishRemoteState();
    remotestate::Inputs remoteInputs() const;
    // The viewer counts, asked at most every 30 s while live, off the GUI thread.
    void pollViewers();
    int serviceViewers() const { return serviceViewers_; }
    QJsonObject otherViewers() const { return otherViewers_; }
    // For tests: where the counts come from (empty: the core's stream-information entry).
    void setViewersRequest(std::function<QJsonObject()> request) { viewersRequest_ = std::move(request); }
    // The remote id of the destination Go live started for; empty when not live.
    QString liveLabel() const { return liveLabel_; }
    void setLiveLabel(const QString& label) { liveLabel_ = label; }

    // For tests: the answer of the last background start or stop, already handled.
    QJsonObject lastAnswer() const { return lastAnswer_; }

  signals:
    // After every answer of a start or stop of the recording.
    void recordingChanged();
    void liveChanged();
    void replayChanged();
    void cameraChanged();

  private:
    TandraRenderer* renderer() const;
    void startRecording(const QString& canvas);
    void stopRecording();
    void recordingStopped(const QJsonObject& reply);
    // The header's look from one status reply of the recording.
    void showRecordingStatus(const QJsonObject& status);
    void liveStarted(const QJsonObject& reply, const QStringList& errors,
                     const QJsonArray& needsKey, bool started,
                     const std::function<void(const QJsonObject&)>& completion,
                     const QJsonArray& records);
    void liveEnded();
    void tellOnce(const QString& key, const QString& text, int msec);
    void showEnding(int seconds);
    void runDestinationsMenu(QToolButton* button);
    void openGoLiveWindow();
    void tryAudioSetupOffer(const QString& account, int attempt);
    // The warning that a start failed, or that a platform needs its stream key ("Open %1…"
    // opens its settings, where the key is typed).
    void askForKeys(const QString& error, const QJsonArray& needsKey, bool liveElsewhere);
    void writeLiveRecovery(const QJsonArray& records);
    void addToLiveRecovery(const QJsonArray& records, const QJsonArray& started);
    void endLiveRecovery();
    void forgetRecoveryDestination(const QString& liveId);
    void refreshRecoveryOnAir();
    void putBackOnAir(const liverecovery::State& state, const QString& label);
    // Starts the recorded destinations with the platforms' stream info kept, after the account's
    // state when the service is among them.
    void goLiveAgain(const QJsonArray& destinations);
    void showRecoveryNotice(const QString& title, const QString& body, bool information);
    void tellRaidOutcome(const QString& outcome, bool askTurnedOff);

    MainWindow& window_;
    CoreClient& core_;
    HeaderBar& bar_;

    // Recording.
    QTimer* recordTimer_ = nullptr;
    bool recording_ = false;
    bool recordWorking_ = false;
    QString recordingPath_;
    QJsonArray recordingPaths_;
    QString recordingPathsText_;
    QString recordingEncoder_;
    qint64 recordingStartedAt_ = 0;
    qint64 encoderRestartsSeen_ = 0;
    // A status call is out on the pool; the next tick waits for its answer.
    bool recordPolling_ = false;
    // The note of frames lost last told; cleared when the recording keeps up again.
    QString recordLostTold_;
    bool recordLateTold_ = false;  // its late start was told
    QStringList separateErrorsShown_;
    QString recordError_;

    // Replay buffer and camera.
    QTimer* replayTimer_ = nullptr;
    bool replayOn_ = false;
    bool replayWorking_ = false;
    bool cameraOn_ = false;
    bool cameraWorking_ = false;

    // Going live.
    account::Service account_;
    QString accountName_;
    bool starting_ = false;
    bool stopping_ = false;
    int startSeq_ = 0;
    // The destinations ("dest") the Go live window's user went live without for their missing
    // keys; the next start takes them.
    QStringList agreedWithoutKey_;
    QTimer* liveTimer_ = nullptr;
    QString lastLiveState_;
    QStringList refusedTold_;
    QStringList encoderTold_;
    qint64 liveEncoderRestartsSeen_ = 0;
    // The last live status read while live: the stream's summary counts its lost frames.
    QJsonObject lastLiveStatus_;
    // Per destination, the note of frames lost last told.
    QMap<QString, QString> lostTold_;
    // The destinations whose late start was told.
    QStringList lateTold_;
    QJsonObject lastAnswer_;
    DestinationsMenu* destinationsMenu_ = nullptr;
    bool ending_ = false;
    int endingSecs_ = 0;
    int streamDelay_ = 0;
    QStringList stoppingIds_;
    QString recoveryPath_;
    bool recoveryChecked_ = false;
    std::function<void()> recoveryFollowUp_;  // the notice or offer the start's check left
    liverecovery::State recovery_;
    bool recovering_ = false;
    bool recoveryArmed_ = false;
    bool cantRestartNoted_ = false;
    SessionWatch* sessionWatch_ = nullptr;
    QString liveLabel_;
    QString lastCameraScene_;
    QString lastCameraSceneName_;
    QString lastCollectionFolder_;
    int serviceViewers_ = -1;
    QJsonObject otherViewers_;
    qint64 lastViewersPoll_ = 0;
    std::function<QJsonObject()> viewersRequest_;
};

}  // namespace tandra
