#pragma once
// The 48-pixel strip across the top of the main window. It owns no studio state: its clicks
// become signals its owner acts on (only undo and redo go straight to the core client), and the
// owner pushes state back through setters that never emit.

#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace tandra {

class CoreClient;

class HeaderBar : public QWidget {
    Q_OBJECT

  public:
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
    void setCamera(bool on, const QString& sceneName);
    void refreshFromCore();
    // Shows the title picture that fits the theme and the fit level: the mark alone above 4.
    void applyBranding();
    // How far the bar gave way to its width (0 not at all, 5 the narrowest).
    void setFitLevel(int level);
    int fitLevel() const { return fitLevel_; }

    // The canvas button's text for a canvas record: "1920 × 1080  ·  60 fps".
    static QString canvasText(const QJsonObject& canvas);

  signals:
    void workspaceRequested(QString name);
    void workspaceMenuRequested(QToolButton* anchor);
    void settingsRequested();
    void permissionsRequested();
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

  private:
    QToolButton* makeIconButton(const QString& icon, const QString& tooltip, const QString& tint);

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
    QLabel* updateDot_ = nullptr;
};

}  // namespace tandra
