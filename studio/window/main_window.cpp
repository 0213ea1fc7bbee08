#include "window/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "automation/avatars/avatars_dialog.h"
#include "automation/editor/automation_editor.h"
#include "automation/detect/capture_region.h"
#include "automation/detect/detect_panel.h"
#include "automation/panel/automations_panel.h"
#include "chat/chat_dock.h"
#include "live/platforms/platforms_on_request.h"
#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "diagnostics/shutdown.h"
#include "diagnostics/stay_awake.h"
#include "diagnostics/updates/updates_settings_dialog.h"
#include "ffi/tandra_core.h"
#include "inspector/chrome/pick_another.h"
#include "inspector/chrome/renderer_page_hooks.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/aurora/renderer_aurora_probe.h"
#include "inspector/sections/effect_previews.h"
#include "inspector/sections/renderer_media_hooks.h"
#include "inspector/sections/timer_layer_menu.h"
#include "library/dynamic/library_window.h"
#include "library/developer/developer_opening.h"
#include "library/gallery_window/gallery_opening.h"
#include "live/info/stream_manager_dialog.h"
#include "live/mix/quillet_mix_dialog.h"
#include "looks/gradient_store.h"
#include "mixer/mixer_panel.h"
#include "mixer/setup/setup_flags.h"
#include "panels/layer_clipboard.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/scene_refresh.h"
#include "panels/rebuild_counts.h"
#include "panels/scenes_panel.h"
#include "preview/canvases/canvas_area.h"
#include "preview/canvases/program_monitor.h"
#include "preview/presentation/source_looks.h"
#include "preview/presentation/source_thumbnail.h"
#include "preview/projectors/projector_window.h"
#include "preview/projectors/screenshot_actions.h"
#include "preview/transitions/transition_bar.h"
#include "preview/transitions/transition_pack_picker.h"
#include "preview/widget/layer_menu_filler.h"
#include "preview/widget/preview_widget.h"
#include "settings/about_dialog.h"
#include "settings/folders_dialog.h"
#include "settings/graphics_cards_dialog.h"
#include "settings/network_card_choice.h"
#include "settings/ndi_output_dialog.h"
#include "settings/network_cards_dialog.h"
#include "settings/plugin_update_count.h"
#include "settings/remote_control_dialog.h"
#include "settings/reveal.h"
#include "settings/screenshot_hotkey.h"
#include "sources/manager/layer_opening.h"
#include "sources/manager/sources_manager.h"
#include "sources/plugins/plugin_preview.h"
#include "sources/plugins/plugin_windows.h"
#include "sources/scenes_choice/scene_adding.h"
#include "sources/tandra_files.h"
#include "theme/appearance/appearance_dialog.h"
#include "theme/core_theme_bundles.h"
#include "theme/studio/theme_preview.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/theme_studio_switch.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"
#include "web/core_page_handlers.h"
#include "web/page_actions.h"
#include "window/advanced_menu.h"
#include "window/chrome/dock_corners.h"
#include "window/chrome/resting_timers.h"
#include "window/chrome/session_banner.h"
#include "window/dock_layer.h"
#include "window/header_bar.h"
#include "window/live/live_control.h"
#include "window/live/live_recovery.h"
#include "window/new_source_asking.h"
#include "window/orbisk_setup_opening.h"
#include "window/permissions_and_updates.h"
#include "window/remote/remote_handler.h"
#include "window/silent_sound_watch.h"
#include "window/source_layer_reveal.h"
#include "window/status/status_line.h"
#include "window/studio_status_bar.h"
#include "window/toast.h"
#include "window/window_floor.h"
#include "window/unavailable_controls.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

// How long a quit waits for the stream, the recording, the replay buffer and the camera to stop.
constexpr int kQuitOutputsMs = 10000;

// The dropped files the window opens, in their order: collection folders, pictures and media
// files there now, OBS scene collections (opening offers their import), and the program's own
// packages by their name (opening says what becomes of them). Anything else is refused, so the
// drop shows it won't be taken.
QStringList droppedFiles(const QMimeData* data) {
    QStringList files;
    for (const QUrl& url : data ? data->urls() : QList<QUrl>()) {
        if (!url.isLocalFile()) {
            continue;
        }
        switch (TandraFiles::kindOf(url.toLocalFile())) {
            case TandraFiles::Kind::Collection:
            case TandraFiles::Kind::Picture:
            case TandraFiles::Kind::Media:
            case TandraFiles::Kind::ObsCollection:
            case TandraFiles::Kind::Package:
                files << url.toLocalFile();
                break;
            case TandraFiles::Kind::Missing:
            case TandraFiles::Kind::Folder:
            case TandraFiles::Kind::Other:
                break;
        }
    }
    return files;
}

}  // namespace

MainWindow::MainWindow(CoreClient& core, const QString& collectionName, const QString& dataFolder,
                       QWidget* parent)
    : QMainWindow(parent), core_(core), collectionName_(collectionName), dataFolder_(dataFolder) {
    setWindowTitle(tr("Tandra Studio"));
    resize(1440, 900);
    setAcceptDrops(true);
    // An application quit closes the dialogs and this window in order, under the quit watch.
    qApp->installEventFilter(new QuitThroughMainWindow(this));
    // The screen and the computer stay awake while the studio is live or recording.
    new StayAwake(this);
    // A screenshot's hotkey is set in its automation, in the automation editor.
    screenshots::setRuleEditor([](CoreClient& client, const QJsonObject& rule, QWidget* parent) {
        return editAutomation(client, rule, parent, true);
    });

    auto* central = new QWidget;
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    headerBar_ = new HeaderBar(core_, collectionName_, nullptr);
    // Theme Studio's preview shows this same bar, live and recording.
    setPreviewHeaderBarMaker([this](const QString& title) {
        auto* bar = new HeaderBar(core_, title, nullptr);
        const auto text = [](const char* source) { return QCoreApplication::translate("QWidget", source); };
        bar->setWorkspaces({text("Streaming"), text("Compact")}, text("Streaming"));
        bar->setLive(true, text("LIVE 1:02:13"), {}, false);
        bar->setRecording(true, text("REC 1:02:13"), {});
        return bar;
    });
    // And the window's own panels over the running core, the inspector on the program's first layer.
    setPreviewPanelMaker([this](const QString& place) -> QWidget* {
        if (place == QLatin1String("scenes"))
            return new ScenesPanel(core_);
        if (place == QLatin1String("layers"))
            return new LayersPanel(core_);
        if (place != QLatin1String("inspector"))
            return nullptr;
        auto* inspector = new InspectorPanel(core_);
        const StateReaders& state = core_.readers();
        const QJsonArray items = state.mainItems(state.programScene());
        if (!items.isEmpty())
            inspector->showItem(items.first().toObject().value(QLatin1String("id")).toString());
        return inspector;
    });
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(6, 6, 6, 6);
    docks_ = new DockLayer(body);
    dockcorners::install(docks_);
    bodyLayout->addWidget(docks_);
    centralLayout->addWidget(headerBar_);
    // The banners under the header bar, top to bottom: the service's sign-in, the graphics card
    // being brought back, the plug-in updates, a capture that can't keep up.
    signInBanner_ = new SessionBanner(central, true);
    signInBanner_->setObjectName(QStringLiteral("SignInBanner"));
    centralLayout->addWidget(signInBanner_);
    rendererBanner_ = new SessionBanner(central, false);
    rendererBanner_->setObjectName(QStringLiteral("RendererRecoveryBanner"));
    centralLayout->addWidget(rendererBanner_);
    pluginUpdatesBanner_ = new SessionBanner(central, false);
    pluginUpdatesBanner_->setObjectName(QStringLiteral("PluginUpdatesBanner"));
    centralLayout->addWidget(pluginUpdatesBanner_);
    captureBanner_ = new SessionBanner(central, false);
    captureBanner_->setObjectName(QStringLiteral("CaptureStarvedBanner"));
    centralLayout->addWidget(captureBanner_);
    centralLayout->addWidget(body, 1);
    setCentralWidget(central);
    toast_ = new Toast(this);
    statusBar_ = new StudioStatusBar(core_, [this] { return renderer(); }, this);
    setStatusBar(statusBar_);
    statusBar_->setVisible(StudioStatusBar::statusBarShown());

    buildDocks();
    ProjectorWindow::setContext(&core_, [this] { return renderer(); });
    screenshots::setHandler([this](const QJsonObject& request) { takeScreenshot(request); });
    // The menus of the previews and docks reach the hotkey rules and the timer's entries here.
    screenshots::setHotkeyEntryBuilder(&screenshots::addHotkeyAction);
    layermenu::setTimerMenuBuilder(&timers::addLayerMenu);
    layermenu::setClipboardReader([this] {
        return layermenu::ClipboardState{layerclip::hasCopiedTransform(),
                                         layerclip::hasCopiedLayer(), layerclip::copiedName(),
                                         layerclip::copiedIsDevice()};
    });
    // "Refresh this scene" reconnects the devices whose status asks for it: the mixer's line.
    scenesPanel_->setDeviceStatusReader([this](const QString& sourceId) {
        for (const QJsonValue& value : core_.audioLevels()) {
            if (value.toObject().value("source").toString() == sourceId) {
                return value.toObject().value("error").toString();
            }
        }
        return QString();
    });
    setLayerMenuFiller(
        [panel = QPointer<LayersPanel>(layersPanel_)](QMenu* menu, const QString& layerId) {
            if (panel) {
                panel->fillLayerMenu(menu, layerId);
            }
        });
    docks_->setTabFilter(this);
    if (!restoreWindowLayout()) {
        currentLayout_ = QStringLiteral("Streaming");
        arrangeBuiltInLayout(false);
    }
    refreshWorkspaceButtons();
    files_ = new TandraFiles(
        core_, this, [this](const QString& text, int msec) { showToast(text, msec); },
        [this](const QString& folder) { return openCollection(folder); });
    files_->setWindowFacts({[this] { return collectionName_; }, [this] { return selectedItem(); },
                            [] {
                                QList<SavedGradient> saved;
                                for (const GradientEntry& entry : loadUserGradients()) {
                                    saved.append({entry.name, entry.colors});
                                }
                                return saved;
                            },
                            [](const SavedGradient& gradient) {
                                saveGradient({gradient.name, gradient.colors, false});
                            },
                            [this] { return layoutJson(); },
                            [this](const QJsonObject& layout) { applyLayout(layout); }});
    files_->setPreviewRenderer([this] { return renderer(); });
    files_->setObsImporter([this](const QString& file) { return !importObsCollection(file).isEmpty(); });
    // The core holds the network card choice for the process: the kept one, once at start.
    applyKeptNetworkChoice();
    connectHeaderBar();
    // NDI output that was on as the studio last ran comes back once the preview draws.
    if (NdiOutputDialog::outputWasOn()) {
        connect(
            mainPreview_, &PreviewWidget::clockFrame, this,
            [this] {
                const QString refused =
                    NdiOutputDialog::bringOutputBack([this](bool on) { return setNdiOutput(on); });
                if (!refused.isEmpty()) {
                    showToast(tr("NDI output didn't come back on: %1").arg(refused), 8000);
                }
            },
            Qt::SingleShotConnection);
    }
    wirePermissionsAndPluginUpdates(*this, core_);
    // The add menu's requests go where the header bar's and the window's files go.
    connect(layersPanel_, &LayersPanel::sourcesManagerRequested, headerBar_,
            &HeaderBar::sourcesManagerRequested);
    connect(layersPanel_, &LayersPanel::openTandraFileRequested, this,
            [this](const QString& path) { files_->open(path); });
    setCollectionName(collectionName_);
    watchForNotices();

    connect(&core_, &CoreClient::commitRejected, toast_,
            [this](const QString& message) { showToast(message, 4000); });
    connect(&core_, &CoreClient::notice, toast_,
            [this](const QString& message) { showToast(message, 4000); });
    connect(&core_, &CoreClient::saveFailed, toast_, [this](const QString& message) {
        showToast(tr("Couldn't save: %1").arg(message), 8000);
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeError, toast_,
            [this](const QString& message) { showToast(message, 8000); });
    connect(&ThemeManager::instance(), &ThemeManager::bundleDropped, this,
            &MainWindow::takeDroppedBundle);
    installRemoteHandler(this);

    auto shortcut = [this](const QKeySequence& keys, auto handler) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, handler);
    };
    shortcut(QKeySequence::Undo, [this] { core_.undo(); });
    shortcut(QKeySequence::Redo, [this] { core_.redo(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Y")), [this] { core_.redo(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Alt+C")), [this] { copyStyle(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V")), [this] { pasteStyle(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")), [this] { copyTransform(); });
    shortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")), [this] { pasteTransform(); });
    shortcut(QKeySequence::Copy, [this] { copyLayer(); });
    shortcut(QKeySequence::Paste, [this] { pasteLayer(); });
}

MainWindow::~MainWindow() {
    setPreviewHeaderBarMaker({});
    setPreviewPanelMaker({});
    removeRemoteHandler(this);
    thumbnailRenderer_->store(nullptr);
    stopEffectPreviews();
    screenshots::setHandler({});
    screenshots::setHotkeyEntryBuilder({});
    layermenu::setTimerMenuBuilder({});
    layermenu::setClipboardReader({});
    setLayerMenuFiller({});
    setPackRenderer({});
    ProjectorWindow::setContext(nullptr, {});
    webreload::setHandler({});
    webinteract::setHandlers({});
    // A screenshot still being taken uses the preview's renderer, which goes with this window.
    waitForCoreJobs(core_.handle());
}

void MainWindow::showRemoteControl(bool startPairing) {
    showRemoteControlDialog(this, startPairing);
}

QString MainWindow::setNdiOutput(bool on) {
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        return tr("NDI output needs the GPU preview running.");
    }
    if (!on) {
        (void)takeCoreString(core_ndi_stop(drawing));
        NdiOutputDialog::rememberOutputOn(false);
        return {};
    }
    const QByteArray settings =
        QJsonDocument(NdiOutputDialog::outputSettings()).toJson(QJsonDocument::Compact);
    const QJsonObject answer =
        parseObject(takeCoreString(core_ndi_start(drawing, core_.handle(), settings.constData())));
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        const QString error = answer.value(QStringLiteral("error")).toString();
        return error.isEmpty() ? tr("NDI output didn't start.") : error;
    }
    NdiOutputDialog::rememberOutputOn(true);
    showToast(tr("NDI output on: other computers can add “%1” as an NDI source.")
                  .arg(answer.value(QStringLiteral("name")).toString()),
              6000);
    return {};
}

TandraRenderer* MainWindow::renderer() const {
    if (!mainPreview_) {
        return nullptr;
    }
    mainPreview_->initGpu();
    return mainPreview_->renderer();
}

void MainWindow::takeScreenshot(const QJsonObject& request) {
    TandraRenderer* shooter = renderer();
    if (!shooter) {
        showToast(tr("Screenshots need the GPU preview, which isn't running."), 6000);
        return;
    }
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    offThread(
        this, core_.handle(),
        [shooter, text] {
            char* answer = core_take_screenshot(shooter, text.constData());
            const QJsonObject reply =
                QJsonDocument::fromJson(answer ? QByteArray(answer) : QByteArray("{}")).object();
            core_free_string(answer);
            return reply;
        },
        [this](const QJsonObject& reply) {
            if (!reply.value("ok").toBool()) {
                showToast(tr("Couldn't take a screenshot: %1").arg(reply.value("error").toString()),
                          8000);
                return;
            }
            QStringList paths;
            for (const QJsonValue& path : reply.value("paths").toArray()) {
                paths << path.toString();
            }
            if (paths.isEmpty()) {
                return;
            }
            const QString first = paths.first();
            toast_->showMessage(
                screenshots::savedText(paths), 8000,
                revealActionText(), [first] {
                    // The file manager opens the folder that holds the picture.
                    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(first).absolutePath()));
                });
        });
}

void MainWindow::buildDocks() {
    mainPreview_ = new PreviewWidget(core_, nullptr, false);
    verticalPreview_ = new PreviewWidget(core_, nullptr, true);
    verticalPreview_->followMainPreview(mainPreview_);
    // Pack thumbnails are drawn by the main preview's renderer while that preview lives.
    setPackRenderer([main = QPointer<PreviewWidget>(mainPreview_)]() -> TandraRenderer* {
        if (!main) {
            return nullptr;
        }
        main->initGpu();
        return main->renderer();
    });
    // A layer picked in one canvas's preview is the one picked in the other; each preview
    // ignores the id it already has, so the pair settles after one pass.
    connect(mainPreview_, &PreviewWidget::selectionChanged, verticalPreview_,
            &PreviewWidget::setSelectedItem);
    connect(verticalPreview_, &PreviewWidget::selectionChanged, mainPreview_,
            &PreviewWidget::setSelectedItem);
    canvasArea_ = new CanvasArea(core_, mainPreview_, verticalPreview_);
    // Out of sight with no output running, the program monitor and the transition thumbnails
    // look once a second.
    resting::throttleTimer(canvasArea_->programMonitor()->pollTimer(), canvasArea_->programMonitor(), 33, 1000);
    resting::throttleTimer(canvasArea_->transitionBar()->animationTimer(), canvasArea_->transitionBar(), 90, 1000);
    scenesPanel_ = new ScenesPanel(core_);
    docks_->addPanel(QStringLiteral("tandra.preview"), tr("Program"), canvasArea_);
    // The program panel is never smaller than its content; the window keeps the theme's floor.
    new KeepContentWhole(canvasArea_);
    new WindowFloor(this);
    docks_->addPanel(QStringLiteral("tandra.scenes"), tr("Scenes"), scenesPanel_);
    layersPanel_ = new LayersPanel(core_);
    connect(layersPanel_, &LayersPanel::copyLayerRequested, this, &MainWindow::copyLayer);
    connect(layersPanel_, &LayersPanel::copyTransformRequested, this, &MainWindow::copyTransform);
    connect(layersPanel_, &LayersPanel::pasteTransformRequested, this, &MainWindow::pasteTransform);
    connect(layersPanel_, &LayersPanel::pasteLayerRequested, this, &MainWindow::pasteLayerAs);
    docks_->addPanel(QStringLiteral("tandra.layers"), tr("Layers"), layersPanel_);
    auto* inspector = new InspectorPanel(core_);
    const auto openLibrary = [this](const QString& sourceId, QWidget* parent) {
        DynamicLibraryWindow::openFor(core_, sourceId, parent);
    };
    layersPanel_->setLibraryOpener(openLibrary);
    inspector->setLibraryOpener(openLibrary);
    // Effect tiles are drawn on the previews' worker by the main preview's renderer, which is
    // made on this thread: the worker reads it once it exists, and not after this window goes.
    connect(mainPreview_, &PreviewWidget::frameRendered, this, [this] {
        if (mainPreview_ && mainPreview_->renderer()) {
            thumbnailRenderer_->store(mainPreview_->renderer());
        }
    });
    inspector->sections().setThumbnailRenderer(
        [holder = thumbnailRenderer_, core = core_.handle()](
            const QString& sourceId, const QJsonObject& request, QSize size) -> QImage {
            TandraRenderer* drawing = holder->load();
            return drawing ? sourceThumbnail(drawing, core, sourceId, request, size) : QImage();
        });
    // Media controls and the aurora's colours read the main preview's renderer while it exists.
    const auto mainRenderer = [main = QPointer<PreviewWidget>(mainPreview_)]() -> TandraRenderer* {
        return main ? main->renderer() : nullptr;
    };
    inspector->sections().setMediaHooks(rendererMediaHooks(mainRenderer, core_.handle()));
    inspector->setPaletteProbe(rendererAuroraProbe(mainRenderer));
    // The chroma key's automatic colour: what the renderer found around the source's picture.
    inspector->setKeyColorProbe([mainRenderer, core = core_.handle()](
                                    const QString& sourceId, QColor* colour, double* tolerance) {
        double share = 0;
        if (!sourceSceneColor(mainRenderer(), core, sourceId, colour, &share)) {
            return false;
        }
        if (tolerance != nullptr) {
            *tolerance = suggestedKeyTolerance(share);
        }
        return true;
    });
    // A camera's layout size row: the size of the picture the card sends now, as the renderer
    // last recorded it.
    inspector->setPictureSizeProbe([mainRenderer](const QString& sourceId, QSize* size) {
        uint32_t width = 0;
        uint32_t height = 0;
        TandraRenderer* drawing = mainRenderer();
        if (drawing == nullptr || size == nullptr ||
            core_renderer_source_size(drawing, sourceId.toUtf8().constData(), &width, &height) != 1) {
            return false;
        }
        *size = QSize(static_cast<int>(width), static_cast<int>(height));
        return true;
    });
    connect(mainPreview_, &PreviewWidget::liveSizesChanged, inspector,
            &InspectorPanel::onLiveSizesChanged);
    // The status line of a live source: the main preview's words on it, asked again as it draws.
    inspector->setStatusTextHook([main = QPointer<PreviewWidget>(mainPreview_)](const QString& id) {
        return main ? main->liveSourceNote(id) : QString();
    });
    connect(mainPreview_, &PreviewWidget::frameRendered, inspector,
            &InspectorPanel::scheduleLiveStatus);
    installRendererPageHooks(*inspector, mainRenderer);
    installWebPageReloader(mainRenderer);
    webinteract::setHandlers(webinteract::rendererHandlers(mainRenderer));
    connect(mainPreview_, &PreviewWidget::mediaChanged, inspector,
            [inspector](const QString& sourceId) { inspector->sections().mediaChanged(sourceId); });
    connect(mainPreview_, &PreviewWidget::selectionChanged, inspector, &InspectorPanel::showItem);
    connect(verticalPreview_, &PreviewWidget::selectionChanged, inspector,
            &InspectorPanel::showItem);
    connect(layersPanel_, &LayersPanel::selectionChanged, inspector, &InspectorPanel::showItem);
    // One selection: the layer picked in the Layers panel is the one the previews mark and their
    // toolbars act on (each preview ignores the id it already has).
    connect(layersPanel_, &LayersPanel::selectionChanged, mainPreview_,
            &PreviewWidget::setSelectedItem);
    connect(layersPanel_, &LayersPanel::selectionChanged, verticalPreview_,
            &PreviewWidget::setSelectedItem);
    docks_->addPanel(QStringLiteral("tandra.inspector"), tr("Inspector"), inspector);
    // The layer alone: a group selected before would show the group's form, without the list.
    installPickAnother(this, inspector, [this](const QString& id) {
        core_.setLayerSelection({id});
        mainPreview_->setSelectedItem(id);
    });
    new PluginWindows(core_, this,
                      [this](const QString& text, int msec) { showToast(text, msec); });
    setPluginPreviewRenderer([main = QPointer<PreviewWidget>(mainPreview_)]() -> TandraRenderer* {
        return main ? main->renderer() : nullptr;
    });
    auto* mixer = new MixerPanel(core_);
    // Out of sight with no output running, the meters look once a second and do nothing.
    resting::throttleTimer(mixer->levelTimer(), mixer, 33, 1000);
    mixer->setRestingCheck([mixer] { return resting::isResting(mixer); });
    mixer->setRebuildCounter([] { countRebuild(rebuildKeys::mixer); });
    docks_->addPanel(QStringLiteral("tandra.mixer"), tr("Mixer"), mixer);
    // The mixer's "Settings…" and "Filters…": the source's first layer in the edited scene, in
    // the inspector, its filters unfolded for the second.
    connect(mixer, &MixerPanel::openSourceSettings, this,
            [this, inspector](const QString& sourceId, bool filters) {
                const QString layer = sourceLayerIn(core_.readers(), sourceId);
                if (layer.isEmpty()) {
                    showToast(tr("“%1” has no layer in this scene: here's where it's used.")
                                  .arg(core_.readers().displayName(sourceId)),
                              5000);
                    return;
                }
                mainPreview_->setSelectedItem(layer);
                inspector->showItem(layer);
                if (auto* dock = qobject_cast<QDockWidget*>(inspector->parentWidget())) {
                    dock->show();
                    dock->raise();
                }
                if (filters) {
                    QTimer::singleShot(0, inspector, [inspector] { inspector->revealSection(); });
                }
            });
    // The mixer's "Add to scenes…": the chooser of further scenes, one undo step.
    connect(mixer, &MixerPanel::openAddToScenes, this,
            [this](const QString& sourceId) { addSourceToScenes(this, core_, sourceId); });
    attachNewSourceCard(*this, core_, *mixer,
                        [this](const QString& text, int msec) { showToast(text, msec); });
    auto* chatDock = new chat::ChatDock(core_);
    // Messages still come in while nobody looks, once a second.
    resting::throttleTimer(chatDock->pollTimer(), chatDock, 60, 1000);
    docks_->addPanel(QStringLiteral("tandra.chat"), tr("Chat"), withPlatformsDialog(chatDock, core_));
    docks_->addPanel(QStringLiteral("tandra.automations"), tr("Automations"),
                     new AutomationsPanel(core_));
    // The detectors cut their pictures out of the main preview's renderer as it is when asked.
    auto* detect = new DetectPanel(
        core_, [main = QPointer<PreviewWidget>(mainPreview_)](const QString& sourceId,
                                                             const QRectF& region,
                                                             const QString& path, int* height) {
            return main && captureSourceRegion(main->renderer(), sourceId, region, path, height);
        });
    resting::throttleTimer(detect->pollTimer(), detect, 200, 1000);
    docks_->addPanel(QStringLiteral("tandra.detect"), tr("Duvuva Zizovu"), detect);
}

void MainWindow::setFileOpener(std::function<bool(const QString&)> opener) {
    fileOpener_ = std::move(opener);
}

bool MainWindow::openFile(const QString& path) {
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    return fileOpener_ ? fileOpener_(path) : files_->open(path);
}

void MainWindow::showFolders() {
    FoldersDialog dialog(core_, this);
    dialog.exec();
}

void MainWindow::showGallery() {
    openGallery({this, &core_, [this](const QString& text, int msec) { showToast(text, msec); },
                 [this](int count) { headerBar_->setPluginUpdates(count); }});
}

void MainWindow::showAppearance() {
    std::function<void()> next;
    AppearanceDialog dialog(this);
    const auto then = [&](std::function<void()> open) {
        return [&dialog, &next, open = std::move(open)] {
            next = open;
            dialog.accept();
        };
    };
    connect(&dialog, &AppearanceDialog::filesRequested, this, then([this] { showFolders(); }));
    connect(&dialog, &AppearanceDialog::remoteControlRequested, this, then([this] {
                RemoteControlDialog remote(this);
                remote.exec();
            }));
    connect(&dialog, &AppearanceDialog::updatesRequested, this, then([this] {
                UpdatesSettingsDialog updates(updates_, this);
                updates.exec();
            }));
    connect(&dialog, &AppearanceDialog::galleryRequested, this, then([this] { showGallery(); }));
    connect(&dialog, &AppearanceDialog::developerRequested, this,
            then([this] { showDeveloper(this, {}); }));
    connect(&dialog, &AppearanceDialog::themeStudioRequested, this, [&](const QString& id) {
        next = [this, id] { openThemeStudio(id); };
        dialog.accept();
    });
    dialog.exec();
    if (next)
        next();
}

void MainWindow::openThemeStudio(const QString& id) {
    if (themeStudio_) {
        if (!id.isEmpty() && themeStudio_->document().id == id) {
            themeStudio_->raise();
            themeStudio_->activateWindow();
            return;
        }
        if (!confirmThemeStudioSwitch(this, *themeStudio_, id))
            return;
        themeStudio_->writer().flush();
        themeStudio_->accept();
        if (themeStudio_ && themeStudio_->isVisible())
            return;  // its theme couldn't be saved and the user kept editing it
    }
    themeStudio_ = new ThemeStudio(id, this, {}, collectionName_);
    themeStudio_->setAttribute(Qt::WA_DeleteOnClose);
    themeStudio_->show();
}

ThemeStudio* MainWindow::themeStudio() const {
    return themeStudio_;
}

void MainWindow::takeDroppedBundle(const QString& path) {
    const bool taken = fileOpener_ ? fileOpener_(path) : files_->open(path);
    if (taken && !keepDroppedBundle(path, ThemeManager::userThemesDir())) {
        qWarning().noquote() << "theme: couldn't move" << path << "into the themes folder's .dropped";
    }
}

void MainWindow::connectHeaderBar() {
    connect(headerBar_, &HeaderBar::workspaceRequested, this, qOverload<const QString&>(&MainWindow::applyLayout));
    connect(headerBar_, &HeaderBar::workspaceMenuRequested, this, &MainWindow::showLayoutMenu);
    connect(headerBar_, &HeaderBar::collectionMenuRequested, this, &MainWindow::fillCollectionMenu);
    connect(headerBar_, &HeaderBar::importObsRequested, this, &MainWindow::importFromObs);
    connect(headerBar_, &HeaderBar::filesRequested, this, &MainWindow::showFolders);
    connect(headerBar_, &HeaderBar::graphicsCardsRequested, this, [this] {
        // The preview's renderer as it is: opening the dialog starts no GPU.
        GraphicsCardsDialog dialog(core_.handle(),
                                   mainPreview_ ? mainPreview_->renderer() : nullptr, this);
        // The wheel scrolls the list of cards rather than changing a choice it passes over.
        if (auto* form = dialog.findChild<QScrollArea*>()) {
            wheelguard::install(form);
        }
        // What the studio uses of each card, read off the GUI thread, under each card, and read
        // again every second while the dialog is open (one read at a time).
        TandraRenderer* drawing = mainPreview_ ? mainPreview_->renderer() : nullptr;
        auto reading = std::make_shared<bool>(false);
        const auto readUse = [this, &dialog, drawing, reading] {
            if (std::exchange(*reading, true)) {
                return;
            }
            offThread(
                &dialog, core_.handle(),
                [drawing] {
                    const QByteArray status =
                        drawing ? takeCoreString(core_gpu_status_text(drawing)) : QByteArray();
                    return parseObject(takeCoreString(core_gpu_usage(drawing, status.constData())));
                },
                [&dialog, reading](const QJsonObject& usage) {
                    *reading = false;
                    dialog.setCardUse(
                        [usage](const QString& key) { return statusline::cardUseText(usage, key); });
                });
        };
        readUse();
        auto* useTimer = new QTimer(&dialog);
        useTimer->setInterval(1000);
        connect(useTimer, &QTimer::timeout, &dialog, readUse);
        useTimer->start();
        dialog.exec();
    });
    connect(headerBar_, &HeaderBar::networkCardsRequested, this, [this] {
        NetworkCardsDialog dialog(this, networkCardsFromCore, applyNetworkChoice);
        if (dialog.exec() == QDialog::Accepted) {
            refreshRemoteState();
        }
    });
    // Every change in it reaches the core at once; closing it sends nothing more.
    connect(headerBar_, &HeaderBar::remoteControlRequested, this,
            [this] { showRemoteControl(false); });
    // The program over NDI from the preview's renderer, with the settings as the dialog stored
    // them at that moment.
    connect(headerBar_, &HeaderBar::ndiOutputRequested, this, [this] {
        const auto drawing = [this] { return mainPreview_ ? mainPreview_->renderer() : nullptr; };
        NdiOutputDialog dialog(
            &core_, [this](bool on) { return setNdiOutput(on); },
            [drawing] { return parseObject(takeCoreString(core_ndi_status(drawing()))); }, this);
        dialog.exec();
    });
    connect(headerBar_, &HeaderBar::aboutRequested, this, [this] {
        AboutDialog dialog(this);
        dialog.exec();
    });
    // The title, category and tags, on every platform at once, live or not.
    connect(headerBar_, &HeaderBar::streamInfoClicked, this, [this] {
        StreamManagerDialog dialog(this);
        dialog.exec();
    });
    connect(statusBar_, &StudioStatusBar::graphicsCardsRequested, headerBar_,
            &HeaderBar::graphicsCardsRequested);
    connect(headerBar_, &HeaderBar::fileMenuRequested, files_, &TandraFiles::fillMenu);
    connect(headerBar_, &HeaderBar::sourcesManagerRequested, this,
            [this] { showSourcesManager(QString(), -1); });
    // At most one Avatars window, deleted when it closes.
    connect(headerBar_, &HeaderBar::avatarsRequested, this, [this] {
        static QPointer<AvatarsDialog> avatars;
        if (!avatars) {
            avatars = new AvatarsDialog(this);
            avatars->setAttribute(Qt::WA_DeleteOnClose);
        }
        avatars->show();
        avatars->raise();
        avatars->activateWindow();
    });
    connect(headerBar_, &HeaderBar::settingsRequested, this, &MainWindow::showAppearance);
    markUnavailableControls(*headerBar_);
    connect(headerBar_, &HeaderBar::galleryRequested, this, &MainWindow::showGallery);
    startUpdates();
    live_ = new LiveControl(*this, core_, *headerBar_);
    connect(headerBar_, &HeaderBar::liveRecoveryToggled, live_, &LiveControl::recoveryToggled);
    // The gallery's plug-in updates, a while after the start (a minute after a crash restart);
    // reading the gallery goes over the network.
    if (qEnvironmentVariableIsEmpty("TANDRA_NO_GALLERY_CHECK")) {
        QTimer::singleShot(liverecovery::isCrashRestart() ? 60000 : 8000, this, [this] {
            offThread(
                this, nullptr,
                [] {
                    return QJsonObject{{"count", gallery::pluginUpdateCount(gallery::loadIndex(),
                                                                            gallery::installedPlugins())}};
                },
                [this](const QJsonObject& answer) {
                    headerBar_->setPluginUpdates(answer.value(QStringLiteral("count")).toInt());
                });
        });
    }
    auto openSetup = [this] {
        showOrbiskSetup(*this, core_, live_->accountName(),
                        [this](const QString& text, int msec) { showToast(text, msec); });
    };
    connect(headerBar_, &HeaderBar::orbiskSetupRequested, this, openSetup);
    if (auto* mixer = findChild<MixerPanel*>()) {
        connect(mixer, &MixerPanel::openOrbiskSetup, this, openSetup);
        connect(mixer, &MixerPanel::openViewerMix, this,
                [this] { showQuilletMix(*this, core_, [this] { return live_->isLive(); }); });
    }
    migrateOrbiskToQuillet();
    new SilentSoundWatch({.live = [this] { return live_->isLive(); },
                          .verdict = [this] { return silentsound::now(core_); },
                          .toast = [this](const QString& text, int msec) { showToast(text, msec); }},
                         this);
}

void MainWindow::migrateOrbiskToQuillet() {
    const QuilletAvailability quillet = quilletAvailability();
    QSettings settings;
    const QuilletMigration migration = migrateToQuillet(settings, quillet.available);
    if (migration.switched) {
        qInfo().noquote() << (migration.previous.isEmpty()
                                  ? QStringLiteral("orbisk: sends with Quillet (no protocol was set)")
                                  : QStringLiteral("orbisk: sends with Quillet instead of %1")
                                        .arg(migration.previous));
    }
    if (migration.announceSwitch) {
        QTimer::singleShot(1500, this, [this] {
            showToast(tr("Orbisk streams now use Quillet: viewers can mix your sources "
                         "themselves."),
                      6000);
        });
    }
    if (migration.announceUnavailable) {
        QTimer::singleShot(1500, this, [this, reason = quillet.reason] {
            showToast(reason.isEmpty() ? tr("Quillet can't be used on this computer.") : reason,
                      6000);
        });
    }
}

void MainWindow::showSourcesManager(const QString& sourceId, int tab) {
    SourcesManager::Callbacks callbacks;
    callbacks.statusText = [main = QPointer<PreviewWidget>(mainPreview_)](const QString& id) {
        return main ? main->liveSourceNote(id) : QString();
    };
    callbacks.openLayer = [this](const QString& scene, const QString& item) {
        openLayerInPreview(core_, this, scene, item);
    };
    SourcesManager::open(core_, this, callbacks, sourceId, tab);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedFiles(event->mimeData()).isEmpty()) {
        QMainWindow::dragEnterEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // Opened once the drop is over: opening may ask something in a dialog of its own.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& file : files) {
            openFile(file);
        }
    });
}

void MainWindow::showToast(const QString& text, int msec) {
    if (text.isEmpty()) {
        toast_->hide();
        return;
    }
    toast_->showMessage(text, msec);
}

void MainWindow::setCollectionName(const QString& name) {
    collectionName_ = name;
    headerBar_->setTitle(name);
    setWindowTitle(tr("Tandra Studio · %1").arg(name));
}

void MainWindow::arrangeBuiltInLayout(bool compact) {
    docks_->arrangeBuiltIn(compact);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A quit while on air asks first; then the outputs stop, in order, before anything closes.
    if (live_ && !live_->confirmQuit()) {
        event->ignore();
        return;
    }
    emit closing();
    if (live_) {
        live_->stopForQuit(kQuitOutputsMs);
    }
    shutdown::step(QStringLiteral("saving the panel layout"));
    saveWindowLayout();
    shutdown::step(QStringLiteral("hiding the panels"));
    for (QDockWidget* panel : docks_->panels()) {
        if (panel->isFloating()) {
            panel->hide();
        }
    }
    // Projectors never outlive the main window, nor keep the program running.
    ProjectorWindow::setContext(nullptr, {});
    shutdown::step(QStringLiteral("hiding the main window (the previews let go of their windows)"));
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        headerBar_->setMaximized(isMaximized());
    }
    QMainWindow::changeEvent(event);
}

}  // namespace tandra
