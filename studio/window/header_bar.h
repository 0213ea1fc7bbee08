#pragma once
// The 48-pixel strip across the top of the main window. It owns no studio state: its clicks
// become signals its owner acts on (only undo and redo go straight to the core client), and the
// owner pushes state back through setters that never emit.

#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace tandra {

class CoreClient;

// One element that gives way when the header bar is narrow: the fit level from which on it is
// collapsed and its widths in full, collapsed and as it stands in the layout now.
struct HeaderFitEntry {
    int level = 0;
    int full = 0;
    int collapsed = 0;
    int current = 0;
};

// The level a bar of `width` fits at, the narrowest width the bar can take (every element
// collapsed) and the width it takes with everything in full. `base` is the layout's minimum
// width as it stands now, with every entry at its current width.
struct HeaderFitChoice {
    int level = 0;
    int minimum = 0;
    int full = 0;
};
HeaderFitChoice chooseHeaderFit(int base, const std::vector<HeaderFitEntry>& entries, int width);

class HeaderBar : public QWidget {
    Q_OBJECT

  public:
    // A flat button with the themed icon of that name (tinted with the token `tint` unless
    // empty), re-made when the theme changes.
    static QToolButton* makeIconButton(const QString& icon, const QString& tooltip,
                                       const QString& tint);
    HeaderBar(CoreClient& core, const QString& title, QWidget* parent = nullptr);
    ~HeaderBar() override;

    void setTitle(const QString& title);
    void setWorkspaces(const QStringList& names, const QString& current);
    void setMaximized(bool maximized);
    // The dot on the settings button and its tooltip for plug-in updates in the gallery.
    void setPluginUpdates(int count);
    void setLeftInset(int pixels);
    bool isDragArea(const QPoint& point) const;
    void setLive(bool on, const QString& text, const QString& tooltip, bool trouble);
    void setRecording(bool on, const QString& text, const QString& tooltip);
    void setReplay(bool on, const QString& text, const QString& tooltip);
    void setRecordPaused(bool paused);
    void setCamera(bool on, const QString& sceneName);
    void setDestinationsSummary(const QString& summary);
    // A control whose owner isn't built yet (the button with that object name): disabled, with
    // `why` as its tooltip, so a click never looks like it did something. No setter or refresh
    // gives it another tooltip after.
    void markControlUnavailable(const QString& objectName, const QString& why);
    // A settings-menu request no one answers yet: its entry is disabled with `why` as tooltip.
    void markRequestUnavailable(void (HeaderBar::*signal)(), const QString& why);
    // The camera button's tooltip: its state, what it sends and how to change that.
    void updateCameraButton();
    // The camera button's right-click menu: what the virtual camera sends.
    void showCameraMenu();
    // The settings button's menu, built afresh each time and gone when it closes.
    void showSettingsMenu();
    // The canvas button's menu: sizes, frame rates and snapping to the grid.
    void showCanvasMenu();
    // The standard sizes of the main or the vertical canvas, the current one checked.
    void addCanvasSizeItems(QMenu* menu, bool vertical);
    // The main canvas's standard frame rates; only the current one while outputs are busy.
    void addFrameRateItems(QMenu* menu);
    // The rates the vertical canvas may run at beside the main canvas's; nothing without one.
    void addVerticalFrameRateItems(QMenu* menu);
    // While the stream, a recording, the replay buffer or the virtual camera runs, as the bar's
    // buttons were last told or clicked.
    bool outputsBusy() const;
    void refreshFromCore();
    // Shows the title picture that fits the theme and the fit level: the mark alone above 4.
    void applyBranding();
    // How far the bar gave way to its width (0 not at all, 5 the narrowest).
    void setFitLevel(int level);
    int fitLevel() const { return fitLevel_; }
    // Collapses or expands the bar's elements so that it fits its current width.
    void fitToWidth();
    // One fit on the next pass of the event loop, however many changes ask for it before.
    void scheduleFit();
    bool fitPending() const { return fitScheduled_; }
    // Puts every collapsible element into the form the level asks for.
    void applyFitLevel(int level);
    // Stream info, destinations, camera, replay, record and go live, in that order.
    QList<QToolButton*> collapsibleButtons() const;
    int pluginUpdates() const { return pluginUpdates_; }
    CoreClient& core() const { return core_; }

    QSize minimumSizeHint() const override;

    // The canvas button's text for a canvas record: "1920 × 1080  ·  60 fps".
    static QString canvasText(const QJsonObject& canvas);

  signals:
    void workspaceRequested(QString name);
    void workspaceMenuRequested(QToolButton* anchor);
    void settingsRequested();
    void permissionsRequested();
    void filesRequested();
    void remoteControlRequested();
    void orbiskSetupRequested();
    void importObsRequested();
    void collectionMenuRequested(QMenu* menu);
    void fileMenuRequested(QMenu* menu);
    void recordToggled(bool on);
    void recordPauseToggled(bool paused);
    void replayToggled(bool on);
    void replaySaveRequested();
    void replaySettingsRequested();
    void streamDelayRequested();
    void ndiOutputRequested();
    void graphicsCardsRequested();
    void networkCardsRequested();
    void sourcesManagerRequested();
    void recordingSettingsRequested();
    void avatarsRequested();
    void galleryRequested();
    void checkForUpdatesRequested();
    void aboutRequested();
    void cameraToggled(bool on);
    void liveToggled(bool on);
    void liveRecoveryToggled(bool on);
    void destinationsClicked(QToolButton* anchor);
    void streamInfoClicked();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<HeaderFitEntry> measureFitEntries() const;
    // The settings menu's "Video": frame rate, the vertical canvas and, while it is on, its
    // sizes, rates and what it shows.
    void addVideoMenu(QMenu* video);
    // The settings menu's "Snapping": the switch, the grid and the distance.
    void addSnappingMenu(QMenu* snapping);
    // The "On-screen notices" submenu: the notice centre's settings, edited and saved at once.
    void addNoticesMenu(QMenu* menu);
    void refreshLiveIcon();
    // The Go live button's tooltip off air: where it sends the stream.
    QString liveTooltip() const;
    // Disables a settings-menu entry whose request is marked unavailable.
    void markIfUnavailable(QAction* action, void (HeaderBar::*signal)());

    CoreClient& core_;
    QWidget* workspaceSwitcher_ = nullptr;
    QButtonGroup* workspaceGroup_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QToolButton* redoButton_ = nullptr;
    QToolButton* canvasButton_ = nullptr;
    QToolButton* recordButton_ = nullptr;
    QToolButton* recordPauseButton_ = nullptr;
    QToolButton* replayButton_ = nullptr;
    QToolButton* replaySaveButton_ = nullptr;
    QToolButton* cameraButton_ = nullptr;
    QString cameraSceneName_;
    QToolButton* liveButton_ = nullptr;
    QToolButton* destinationsButton_ = nullptr;
    QString destinationsSummary_;
    QToolButton* streamInfoButton_ = nullptr;
    QToolButton* minimizeButton_ = nullptr;
    QToolButton* maximizeButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QWidget* inset_ = nullptr;
    QToolButton* workspaceMenuButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    int pluginUpdates_ = 0;
    int fitLevel_ = 0;
    int fittedMinimumWidth_ = 0;
    int fullWidth_ = 0;
    bool fitting_ = false;
    bool fitScheduled_ = false;
    QLabel* updateDot_ = nullptr;
    std::vector<std::pair<void (HeaderBar::*)(), QString>> unavailableRequests_;
};

}  // namespace tandra
