// The settings button's menu: dialogs to open, switches that take effect on the spot, the file
// and collection menus the main window fills, the advanced choices and help. Built afresh at
// each click, so every check mark shows the setting as it is now.

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

#include "automation/avatars/avatars_dialog.h"
#include "chat/raids/raid_dialog.h"
#include "core/core_client.h"
#include "diagnostics/log_actions.h"
#include "diagnostics/restart_guard.h"
#include "diagnostics/session_log.h"
#include "live/go_live_press.h"
#include "mixer/newsource/new_source_audio.h"
#include "preview/canvases/vertical_shows.h"
#include "preview/editing/snapping.h"
#include "preview/widget/preview_widget.h"
#include "window/advanced_menu.h"
#include "window/header_bar.h"
#include "window/performance_settings.h"
#include "window/snap_settings.h"
#include "window/studio_status_bar.h"
#include "window/vertical_layout_removal.h"

namespace tandra {
namespace {

QString galleryText(int updates) {
    if (updates == 1) {
        return HeaderBar::tr("Gallery… (1 plugin update)");
    }
    if (updates == 0) {
        return HeaderBar::tr("Gallery…");
    }
    return HeaderBar::tr("Gallery… (%1 plugin updates)").arg(updates);
}

// A checkable entry standing for a stored switch: checked as it is now, written when toggled.
template <typename Writer>
QAction* addSwitch(QMenu* menu, const QString& text, const QString& tip, bool on, Writer write) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(on);
    action->setToolTip(tip);
    QObject::connect(action, &QAction::toggled, action, write);
    return action;
}

// A new engine is stored at once and runs from the next start, which the box says; the engine
// in use chosen again changes nothing.
void chooseWebEngine(QWidget* window, int engine) {
    if (engine == (webengine::isWebView2() ? 1 : 0)) {
        return;
    }
    webengine::setEngine(engine);
    QMessageBox box(QMessageBox::Information, HeaderBar::tr("Browser engine"),
                    HeaderBar::tr("Studio uses the new browser engine the next time it starts."),
                    QMessageBox::Ok, window);
    box.exec();
}

void addBrowserEngineMenu(QMenu* advanced, QWidget* window) {
    QMenu* engines = advanced->addMenu(HeaderBar::tr("Browser engine"));
    engines->setToolTipsVisible(true);
    auto* group = new QActionGroup(engines);
    group->setExclusive(true);
    const struct {
        QString text;
        QString tip;
    } choices[] = {
        {HeaderBar::tr("Built-in (Chromium)"),
         HeaderBar::tr("Browser sources run in Studio's own Chromium. A page's sound never plays "
                       "on your speakers by itself: it goes only to its own slider in Studio (you "
                       "hear it through monitoring), and a picture-only page makes no sound at "
                       "all.")},
        {HeaderBar::tr("Windows WebView2"),
         HeaderBar::tr("Browser sources run in Microsoft Edge WebView2, as before. A page with "
                       "sound also always plays on your speakers, even when muted in Studio or "
                       "not monitored; picture-only pages are muted.")},
    };
    const int current = webengine::isWebView2() ? 1 : 0;
    for (int engine = 0; engine < 2; ++engine) {
        QAction* action = engines->addAction(choices[engine].text);
        action->setToolTip(choices[engine].tip);
        action->setCheckable(true);
        action->setChecked(engine == current);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, action,
                         [window, engine] { chooseWebEngine(window, engine); });
    }
}

}  // namespace

void HeaderBar::markIfUnavailable(QAction* action, void (HeaderBar::*signal)()) {
    for (const auto& [marked, why] : unavailableRequests_) {
        if (marked == signal) {
            action->setEnabled(false);
            action->setToolTip(why);
            // The reason shows on the entry whatever its menu does with the other tooltips.
            if (auto* menu = qobject_cast<QMenu*>(action->parent())) {
                menu->setToolTipsVisible(true);
            }
            return;
        }
    }
}

void HeaderBar::addSnappingMenu(QMenu* snapping) {
    addSwitch(snapping, tr("Snap layers while moving and resizing"),
              tr("Edges and middles pull to the canvas's edges and middle and to other layers'. "
                 "%1")
                  .arg(tr("Hold Ctrl while dragging to place a layer freely.")),
              snap::enabled(), [](bool on) { snap::setEnabled(on); });
    // The canvas menu offers the same switch on the same key.
    QAction* grid = snapping->addAction(tr("Snap to grid"));
    grid->setCheckable(true);
    grid->setChecked(QSettings().value("canvas/snapToGrid", false).toBool());
    connect(grid, &QAction::toggled, grid,
            [](bool on) { QSettings().setValue("canvas/snapToGrid", on); });
    QMenu* distance = snapping->addMenu(tr("Snap distance"));
    distance->setToolTip(
        tr("How near (in screen pixels) an edge has to come to a line to snap to it."));
    auto* group = new QActionGroup(distance);
    group->setExclusive(true);
    const int current = snap::distance();
    for (const int pixels : snap::distanceChoices()) {
        QAction* action = distance->addAction(pixels == 6 ? tr("%1 px (default)").arg(pixels)
                                                          : tr("%1 px").arg(pixels));
        action->setCheckable(true);
        action->setChecked(pixels == current);
        group->addAction(action);
        connect(action, &QAction::triggered, action, [pixels] { snap::setDistance(pixels); });
    }
}

void HeaderBar::addVideoMenu(QMenu* video) {
    video->setToolTipsVisible(true);
    addFrameRateItems(video->addMenu(tr("Frame rate")));
    const bool verticalOn = !core_.readers().activeVerticalCanvas().isEmpty();
    addSwitch(video, tr("Vertical canvas"),
              tr("A second, vertical canvas for TikTok, Instagram and other vertical "
                 "destinations. Turning it off keeps its layouts."),
              verticalOn, [this](bool on) { core_.setVerticalCanvas(on); });
    // Offered while any scene keeps a vertical layout, also with the vertical canvas off.
    const int layouts = int(verticalmenu::scenesWithLayout(core_).size());
    QAction* remove = video->addAction(tr("Remove all vertical layouts…"));
    remove->setObjectName(QStringLiteral("RemoveVerticalLayouts"));
    remove->setEnabled(layouts > 0);
    remove->setToolTip(
        layouts == 1  ? tr("1 scene has a vertical layout. Horizontal layouts aren't changed.")
        : layouts < 1 ? tr("No scene has a vertical layout.")
                      : tr("%n scenes have a vertical layout. Horizontal layouts aren't changed.",
                           nullptr, layouts));
    connect(remove, &QAction::triggered, this,
            [this] { verticalmenu::removeAllLayouts(core_, this); });
    if (!verticalOn) {
        return;
    }
    video->addSeparator();
    addCanvasSizeItems(video, true);
    QMenu* rates = video->addMenu(tr("Vertical frame rate"));
    rates->setObjectName(QStringLiteral("VerticalFrameRate"));
    addVerticalFrameRateItems(rates);
    video->addSeparator();
    QMenu* shows = video->addMenu(tr("Vertical shows"));
    shows->setToolTip(verticalShowsText(core_));
    shows->setToolTipsVisible(true);
    fillVerticalShowsMenu(shows, core_);
}

void HeaderBar::showSettingsMenu() {
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    auto request = [&menu, this](const QString& text, void (HeaderBar::*signal)()) {
        QAction* action = menu.addAction(text);
        connect(action, &QAction::triggered, this, [this, signal] { (this->*signal)(); });
        markIfUnavailable(action, signal);
        return action;
    };

    emit fileMenuRequested(menu.addMenu(tr("File")));
    menu.addSeparator();
    request(tr("Appearance…"), &HeaderBar::settingsRequested);
    request(galleryText(pluginUpdates_), &HeaderBar::galleryRequested);
    request(tr("Permissions…"), &HeaderBar::permissionsRequested);
    request(tr("Files and folders…"), &HeaderBar::filesRequested);
    request(tr("Sources && Scenes…"), &HeaderBar::sourcesManagerRequested);
    request(tr("Set up audio for Orbisk…"), &HeaderBar::orbiskSetupRequested);
    request(tr("Remote control…"), &HeaderBar::remoteControlRequested);
    request(tr("Recording…"), &HeaderBar::recordingSettingsRequested);
    request(tr("Replay buffer…"), &HeaderBar::replaySettingsRequested);
    request(tr("Stream delay…"), &HeaderBar::streamDelayRequested);
    QAction* ndi = request(tr("NDI® output…"), &HeaderBar::ndiOutputRequested);
    // An entry without its owner keeps the reason as its tooltip.
    if (ndi->isEnabled()) {
        ndi->setToolTip(
            tr("Send your program over your network as an NDI sender (a second PC, "
               "OBS, any NDI app). NDI® is a registered trademark of Vizrt NDI AB."));
    }
    addSwitch(&menu, tr("Ask to raid when ending a stream"),
              tr("When the stream goes to Orbisk or Twitch, End stream first offers to raid "
                 "someone who's live."),
              chat::RaidDialog::askOnEnd(), [](bool on) { chat::RaidDialog::setAskOnEnd(on); })
        ->setObjectName(QStringLiteral("AskRaidOnEnd"));
    addSwitch(&menu, tr("After a crash while live, restart and go live again"),
              tr("If Studio crashes while you're live, it starts again on the scene that was on "
                 "air and goes live again to the same places. On Orbisk, coming back within a "
                 "few minutes carries on the same stream. Never more than three times in ten "
                 "minutes."),
              recovery::restartEnabled(),
              [this](bool on) {
                  recovery::setRestartEnabled(on);
                  emit liveRecoveryToggled(on);
              })
        ->setObjectName(QStringLiteral("RestartAfterCrash"));
    addSwitch(&menu, tr("Don't update stream info when going live"),
              tr("Go live (the button, Stream Deck, automations) leaves the title, category and "
                 "tags as they are on every platform. Saving in Stream info still updates them."),
              golive::skipOnGoLive(), [](bool on) { golive::setSkipOnGoLive(on); })
        ->setObjectName(QStringLiteral("SkipStreamInfoOnGoLive"));
    if (AvatarsDialog::featureEnabled()) {
        request(tr("Avatars…"), &HeaderBar::avatarsRequested);
    }
    QMenu* audio = menu.addMenu(tr("Audio"));
    audio->setToolTipsVisible(true);
    addSwitch(audio, tr("Headphones play only what's on air"),
              tr("A monitored source is heard in your headphones only while a scene on air has "
                 "it, fading with the transition, so you hear what viewers hear. The Studio-mode "
                 "preview isn't on air. A source set to Always or Only while on air in its "
                 "headphones menu keeps its own choice."),
              CoreClient::headphonesOnAir(), [this](bool on) { core_.setHeadphonesOnAir(on); })
        ->setObjectName(QStringLiteral("HeadphonesOnAir"));
    addSwitch(audio, tr("Ask about audio for new sources"),
              tr("When you add a source with sound while Orbisk is on, a card asks who of your "
                 "viewers hears it and whether your VOD keeps it."),
              askNewSources(QSettings()),
              [](bool on) {
                  QSettings settings;
                  setAskNewSources(settings, on);
              })
        ->setObjectName(QStringLiteral("AskNewSources"));
    addVideoMenu(menu.addMenu(tr("Video")));
    addSwitch(&menu, tr("Show labels on empty sources"),
              tr("Name and status on sources that aren't showing a picture yet. Only in the "
                 "preview, never on stream."),
              PreviewWidget::placeholderLabels(),
              [](bool on) { PreviewWidget::setPlaceholderLabels(on); });
    addSwitch(&menu, tr("Click through locked layers in the preview"),
              tr("A click on a locked layer picks what's under it. Pick a locked layer in the "
                 "Layers list."),
              PreviewWidget::clickThroughLocked(),
              [](bool on) { PreviewWidget::setClickThroughLocked(on); });
    addSnappingMenu(menu.addMenu(tr("Snapping")));
    QAction* hide = addSwitch(
        &menu, tr("Hide the preview"),
        tr("Stops drawing the preview to save your computer's work. Your stream, recording and "
           "virtual camera keep going."),
        PreviewWidget::previewHidden(), [](bool on) { PreviewWidget::setPreviewHidden(on); });
    // Hidden or shown from elsewhere while the menu is open: the mark follows without writing
    // the setting again.
    connect(PreviewHiddenSignal::instance(), &PreviewHiddenSignal::changed, hide,
            [hide](bool hidden) {
                const QSignalBlocker blocker(hide);
                hide->setChecked(hidden);
            });
    addSwitch(&menu, tr("Show status bar"),
              tr("Tandra's own CPU and GPU use, the GPU it draws on, and the program's frame "
                 "rate, along the bottom of the window."),
              StudioStatusBar::statusBarShown(),
              [](bool on) { StudioStatusBar::setStatusBarShown(on); });
    addNoticesMenu(menu.addMenu(tr("On-screen notices")));
    QMenu* advanced = menu.addMenu(tr("Advanced"));
    QAction* graphics = advanced->addAction(tr("Graphics cards…"));
    graphics->setToolTip(
        tr("The graphics card Studio draws your scenes on and the one it encodes "
           "on, chosen separately. Automatic picks for you."));
    connect(graphics, &QAction::triggered, this, [this] { emit graphicsCardsRequested(); });
    markIfUnavailable(graphics, &HeaderBar::graphicsCardsRequested);
    QAction* network = advanced->addAction(tr("Network cards…"));
    network->setToolTip(
        tr("The network card your stream goes out on, and a backup for when it "
           "loses its connection. Automatic uses your system's default network."));
    connect(network, &QAction::triggered, this, [this] { emit networkCardsRequested(); });
    markIfUnavailable(network, &HeaderBar::networkCardsRequested);
    advanced->addSeparator();
    addSwitch(advanced, tr("Keep everything ready (uses more memory)"),
              tr("Every capture card, camera, virtual camera, video and browser source in any "
                 "scene stays open with its picture ready, so a cut never waits for one to open. "
                 "Off, Studio uses less memory: a video opens the first time it goes on air, a "
                 "card set to turn off when not showing closes, and pictures in scenes that "
                 "haven't been on air lately are let go and load again when shown."),
              performance::keepReady(), [](bool on) { performance::setKeepReady(on); })
        ->setObjectName(QStringLiteral("KeepReady"));
    addSwitch(advanced, tr("Decode videos on the graphics card"),
              tr("Video files in media sources decode on your graphics card's video decoder "
                 "instead of the CPU, which takes far less of your computer for 4K and high "
                 "frame rate videos. Transparent videos, and any your card can't decode, stay on "
                 "the CPU by themselves. A video already playing switches the next time it "
                 "starts."),
              performance::hwDecode(), [](bool on) { performance::setHwDecode(on); })
        ->setObjectName(QStringLiteral("HardwareDecoding"));
    addBrowserEngineMenu(advanced, window());
    advancedmenu::addPreviewEntries(advanced);
    // Worked out afresh each time the submenu shows: what the sources would take changes.
    QAction* memory = advanced->addAction(QString());
    memory->setObjectName(QStringLiteral("KeepReadyMemory"));
    memory->setEnabled(false);
    connect(advanced, &QMenu::aboutToShow, memory, [memory] {
        const QString text = performance::memoryText();
        memory->setText(text.isEmpty() ? tr("Memory: worked out once the preview starts")
                                       : tr("Memory: %1").arg(text));
    });
    emit collectionMenuRequested(menu.addMenu(tr("Collection")));
    menu.addSeparator();

    QMenu* help = menu.addMenu(tr("Help"));
    QAction* updates = help->addAction(tr("Check for updates…"));
    connect(updates, &QAction::triggered, this, [this] { emit checkForUpdatesRequested(); });
    markIfUnavailable(updates, &HeaderBar::checkForUpdatesRequested);
    help->addSeparator();
    connect(help->addAction(tr("Show Log Files")), &QAction::triggered, this,
            [this] { logupload::showLogFiles(window()); });
    connect(help->addAction(tr("Start a Fresh Log")), &QAction::triggered, this, [this] {
        const sessionlog::OpenCollection open{core_.folder(), core_.readers().collection()};
        logupload::startFreshLog(window(), core_.handle() != nullptr ? &open : nullptr);
    });
    connect(help->addAction(tr("Upload Current Log…")), &QAction::triggered, this,
            [this] { logupload::upload(window(), false); });
    connect(help->addAction(tr("Upload Previous Log…")), &QAction::triggered, this,
            [this] { logupload::upload(window(), true); });
    help->addSeparator();
    QAction* about = help->addAction(tr("About Tandra Studio"));
    connect(about, &QAction::triggered, this, [this] { emit aboutRequested(); });
    markIfUnavailable(about, &HeaderBar::aboutRequested);

    // The menu's right edge lines up with the button's, 4 pixels below it.
    const QPoint at(settingsButton_->width() - menu.sizeHint().width(),
                    settingsButton_->height() + 4);
    menu.exec(settingsButton_->mapToGlobal(at));
}

}  // namespace tandra
