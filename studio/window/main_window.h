#pragma once
// The studio's one top-level window: header bar, the docked panels over the open collection,
// and the toast.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "web/web_panels.h"

struct TandraCore;
struct TandraRenderer;
class QDockWidget;
class QMenu;
class QToolButton;

namespace tandra {

class CoreClient;
class DockLayer;
class HeaderBar;
class LayersPanel;
class LiveControl;
class CanvasArea;
class PreviewWidget;
class ScenesPanel;
class SessionBanner;
class StudioStatusBar;
class TandraFiles;
class ThemeStudio;
class Toast;
class UpdateController;
struct WindowLayoutRecord;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // dataFolder holds "state/window-layout.json".
    MainWindow(CoreClient& core, const QString& collectionName, const QString& dataFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    void showToast(const QString& text, int msec);
    // Brings the window forward (shown normally when minimized, raised, activated) and opens one
    // of the program's own files; true when it was opened. Files handed over by a later launch
    // or by the system come here.
    bool openFile(const QString& path);
    // Puts another opener in the place of the window's own files object (which opens
    // collection folders, pictures and media files and refuses the rest).
    void setFileOpener(std::function<bool(const QString&)> opener);
    // A theme bundle that appeared in the user's themes folder: opened as the program's own
    // file, without bringing the window forward, and once taken kept in the folder's ".dropped".
    void takeDroppedBundle(const QString& path);
    TandraFiles* files() const { return files_; }
    void setCollectionName(const QString& name);
    QString collectionName() const { return collectionName_; }

    // Layouts: "Streaming" and "Compact" are built in code, the user's own keep their
    // arrangement's state bytes. Applying a name that is no layout changes nothing.
    void applyLayout(const QString& name);
    bool applyLayoutIfKnown(const QString& name);
    // The whole window layout as a profile or a backup carries it (the record kept in the data
    // folder), and applying one: another format or version changes nothing and says so; else the
    // arrangement before it is kept as the layout "Before import".
    QJsonObject layoutJson() const;
    void applyLayout(const QJsonObject& layout);
    // Lays every registered panel out in "Compact" (true) or "Streaming" (false).
    void arrangeBuiltInLayout(bool compact);
    QString currentLayout() const { return currentLayout_; }
    // "Streaming", "Compact", then the user layouts in name order (case-sensitive).
    QStringList layoutNames() const;
    // The layouts the title bar shows: the current one and the recent ones, at most the
    // title-bar count, in the order of layoutNames.
    QStringList titleBarLayouts() const;
    void refreshWorkspaceButtons();
    // The Layout menu under the header bar's workspace button.
    void showLayoutMenu(QToolButton* anchor);
    // Asks a name and keeps the present arrangement under it.
    void saveLayoutAs();
    // Keeps the arrangement under a free name made from `name` and returns the name used.
    QString addUserLayout(const QString& name, const QByteArray& arrangement);
    // The layouts dialog: rename, delete, export and import user layouts, and the title bar's
    // count; "Use" applies the selected layout.
    void manageLayouts();
    // False when the new name is already a layout's; the current and recent names follow.
    bool renameUserLayout(const QString& from, const QString& to);
    // The current layout gone, "Streaming" is applied.
    void deleteUserLayout(const QString& name);
    void setTitleBarCount(int count);
    const QMap<QString, QByteArray>& userLayouts() const { return userLayouts_; }
    QStringList recentLayouts() const { return recentLayouts_; }
    int titleBarCount() const { return titleBarCount_; }
    void setLayoutLocked(bool locked);
    bool layoutLocked() const;
    // One check entry per panel (shown or hidden), then "Add web panel…" and "Show all
    // panels".
    void fillPanelsMenu(QMenu* menu);
    // Adds a dock showing the page at the typed address, named `name` or after the address;
    // empty when added, else why not.
    QString addWebPanel(const QString& typedAddress, const QString& name);
    // A blank name (after trimming) changes nothing; false then. Every change saves the layout.
    bool renameWebPanel(const QString& id, const QString& name);
    // A refused address changes nothing; false then. The panel's view loads the new one.
    bool changeWebPanelAddress(const QString& id, const QString& typedAddress);
    // The panel's records and dock go (the dock deleted later); its profile folder goes at the
    // next start.
    void removeWebPanel(const QString& id);
    // A web panel's tab menu: "Reload", "Rename…", "Change address…", "Remove panel…"; nothing
    // for an id no panel has.
    void fillWebPanelMenu(QMenu* menu, const QString& id);
    const QList<WebPanel>& webPanels() const { return webPanels_; }

    // The collection menu: the collections on disk, then "New collection…".
    void fillCollectionMenu(QMenu* menu);
    // Switches the studio to the collection in that folder; false (and a toast) when it fails.
    // Once it opened, the opened hook is told.
    bool openCollection(const QString& folder);
    // Told after every collection `openCollection` opened (the start-up sets it: the note that
    // the collection came from its backup); none: nothing is told.
    void setCollectionOpenedHook(std::function<void()> hook) { collectionOpened_ = std::move(hook); }
    // Asks a name, makes the collection's folder in `collectionsFolder` and opens it.
    void newCollection(const QString& collectionsFolder);
    // "Import from OBS…": OBS's collections to pick from, then the import of the picked file.
    void importFromObs();
    // "Import from Meld…": a session export to pick, then its import.
    void importFromMeld();
    // One import of that file into a new collection beside the open one; the new folder, or
    // empty when nothing was imported.
    QString importObsCollection(const QString& file);
    QString importMeldSession(const QString& file);
    // Where the collection menu looks for collections (by default the core's collections folder).
    void setCollectionsFolder(const QString& folder) { collectionsFolder_ = folder; }
    QString collectionsFolder() const;
    // The program's data folder the window was made with (empty: none, as in tests).
    QString dataFolder() const { return dataFolder_; }
    // The layer selected in the main preview; empty when none.
    QString selectedItem() const;
    // Selects in the preview the first layer of the edited scene (nested scenes included) whose
    // shown name is `name`; false when none is.
    bool selectLayerNamed(const QString& name);
    // The "Files and folders" window, modal; returns when it closes.
    void showFolders();
    // The gallery window, its plug-in updates counted on the header's Settings button.
    void showGallery();
    // The remote-control window, modal; with `startPairing` it opens pairing a device.
    void showRemoteControl(bool startPairing);
    // NDI output on or off from the preview's renderer with the stored settings (the state is
    // remembered for the next start); empty when done, else why not.
    QString setNdiOutput(bool on);
    // "Appearance", modal; a window it asks for opens once it has closed.
    void showAppearance();
    // Theme Studio on the user theme `id`, or on a new theme from the active one for an empty id;
    // one at a time: a window on another theme saves and closes first.
    void openThemeStudio(const QString& id);
    // The Theme Studio now open; null when there is none.
    ThemeStudio* themeStudio() const;
    // The selected layer's style (border, corners, effects, crop, blend, transitions) or its
    // transform, copied; pasted onto the layers the selection's actions apply to. Each says
    // in the toast what it did; nothing happens without a selected layer.
    void copyStyle();
    void pasteStyle();
    void copyTransform();
    void pasteTransform();
    // The selected layer of the edited scene and its source, kept; pasted at the end of the
    // scene that holds the selected layer, the way the last paste went (a copy, linked for a
    // device).
    void copyLayer();
    void pasteLayer();
    // The same in the way chosen: 0 a copy, 1 linked, 2 a mirror.
    void pasteLayerAs(int mode);
    // Pastes the copied layer into the scene's layout on that canvas at `position`: mode 0 a
    // copy with a source of its own, 1 linked to the same source, 2 a mirror of it. One
    // undoable step; the new layer's id and what to tell the user, or an empty id.
    QString pasteCopiedLayer(const QString& scene, const QString& canvas, int position, int mode,
                             QString* message);

    HeaderBar* headerBar() const { return headerBar_; }
    DockLayer* docks() const { return docks_; }
    PreviewWidget* mainPreview() const { return mainPreview_; }
    PreviewWidget* verticalPreview() const { return verticalPreview_; }
    CanvasArea* canvasArea() const { return canvasArea_; }
    ScenesPanel* scenesPanel() const { return scenesPanel_; }
    LayersPanel* layersPanel() const { return layersPanel_; }
    Toast* toast() const { return toast_; }
    StudioStatusBar* studioStatusBar() const { return statusBar_; }
    // Recording, the replay buffer, the virtual camera and going live.
    LiveControl* live() const { return live_; }
    // The main preview's renderer, started on first use; null without the GPU preview.
    TandraRenderer* renderer() const;
    // Takes the screenshot the request describes (the core's screenshot form) off the GUI
    // thread and tells the user where it went or why it failed.
    void takeScreenshot(const QJsonObject& request);
    // The banner of a capture on the program that can't keep up.
    SessionBanner* captureBanner() const { return captureBanner_; }
    // The graphics card being brought back (the renderer's health, from its statistics).
    SessionBanner* rendererBanner() const { return rendererBanner_; }
    void showRendererHealth(const QJsonObject& render);
    // The banner that asks to sign in to Orbisk again after the service ended the session.
    SessionBanner* signInBanner() const { return signInBanner_; }
    // The banner the plug-in updates fill ("Restart plugin now").
    SessionBanner* pluginUpdatesBanner() const { return pluginUpdatesBanner_; }
    // Shows, or withdraws, the capture notice of the clock statistics' "captures": a new one in
    // the banner and the desktop notices, none hides the banner.
    void showCaptureNotice(const QJsonObject& captures);

    CoreClient& coreClient() const { return core_; }
    // One request of remote control that only the window carries out ({"op", parameters...});
    // every request gets exactly one sendRemoteReply for its id, at once or from a completion.
    void remoteRequest(quint64 id, const QJsonObject& request);
    // Hands the core handle and, with the preview, the main preview's renderer (started if it
    // wasn't; none without the GPU preview) to remote control.
    void attachRemoteRenderer(bool withPreview);
    TandraCore* attachedCoreHandle() const { return attachedCoreHandle_; }
    TandraRenderer* attachedRenderer() const { return attachedRenderer_; }

  signals:
    // The window's close was taken (nothing on air, or the user agreed to end it): the outputs
    // stop next, and the studio quits with the window.
    void closing();

  protected:
    // The panel tab menu on a right click over a panel's tab.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  public:
    void saveWindowLayout();
    // The "Sources & Scenes" window on that tab (negative: as it is), with the source selected.
    void showSourcesManager(const QString& sourceId, int tab);

  private:
    void buildDocks();
    bool restoreWindowLayout();
    WindowLayoutRecord windowLayoutRecord() const;
    void connectHeaderBar();
    // Once per computer the Orbisk destination switches to Quillet; a user who had the service
    // is told, as is one whose computer cannot use Quillet.
    void migrateOrbiskToQuillet();
    // Desktop notices of what happens to the production: the notice window, and the program
    // scene's changes within one collection.
    void watchForNotices();
    // Shows or hides one panel from the Panels menu; a shown one becomes its area's current tab.
    void showPanel(QDockWidget* dock, bool shown);
    // The studio's own updates: checked by themselves and from the settings menu, the sheet
    // offered when one is found.
    void startUpdates();
    // The web panels' docks from the saved list; the profile folders of panels gone are removed.
    void restoreWebPanels(const QList<WebPanel>& panels);
    void makeWebPanelDock(const WebPanel& panel);
    // Asks the address and name of a new web panel and adds it; a refused address says so.
    void askWebPanel();
    // The browser docks of the OBS settings the collection file came from (else of OBS's own
    // settings folder) become web panels, those already here left out; a toast names them.
    void importObsBrowserDocks(const QString& collectionFile);

    CoreClient& core_;
    // The main preview's renderer for the effect tiles' worker; null until it exists.
    std::shared_ptr<std::atomic<TandraRenderer*>> thumbnailRenderer_ =
        std::make_shared<std::atomic<TandraRenderer*>>(nullptr);
    QString collectionName_;
    QString dataFolder_;
    QString currentLayout_;
    HeaderBar* headerBar_ = nullptr;
    DockLayer* docks_ = nullptr;
    PreviewWidget* mainPreview_ = nullptr;
    PreviewWidget* verticalPreview_ = nullptr;
    CanvasArea* canvasArea_ = nullptr;
    ScenesPanel* scenesPanel_ = nullptr;
    LayersPanel* layersPanel_ = nullptr;
    Toast* toast_ = nullptr;
    StudioStatusBar* statusBar_ = nullptr;
    LiveControl* live_ = nullptr;
    std::function<bool(const QString&)> fileOpener_;
    std::function<void()> collectionOpened_;
    TandraFiles* files_ = nullptr;
    UpdateController* updates_ = nullptr;
    QPointer<ThemeStudio> themeStudio_;
    QMap<QString, QByteArray> userLayouts_;
    QList<WebPanel> webPanels_;
    QStringList recentLayouts_;
    int titleBarCount_ = 3;
    QString collectionsFolder_;
    // The collection folder and program scene the last refresh found.
    QString noticedFolder_;
    QString noticedProgram_;
    // Whether each audio input was muted at the last refresh, by source id.
    QHash<QString, bool> noticedMutes_;
    SessionBanner* captureBanner_ = nullptr;
    SessionBanner* rendererBanner_ = nullptr;
    QString shownRendererHealth_;
    SessionBanner* signInBanner_ = nullptr;
    SessionBanner* pluginUpdatesBanner_ = nullptr;
    qint64 shownCaptureNotice_ = 0;
    bool readingCaptures_ = false;
    // The core handle and the renderer remote control was last given.
    TandraCore* attachedCoreHandle_ = nullptr;
    TandraRenderer* attachedRenderer_ = nullptr;
};

}  // namespace tandra
