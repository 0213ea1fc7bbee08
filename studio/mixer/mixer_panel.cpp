#include "mixer/mixer_panel.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/gesture_keys.h"
#include "mixer/capture_status.h"
#include "mixer/channel_meter.h"
#include "mixer/setup/cutter_plus.h"
#include "mixer/device_combo.h"
#include "theme/drag_reorder.h"
#include "mixer/fader.h"
#include "mixer/fit_label.h"
#include "mixer/gain_law.h"
#include "mixer/mixer_header.h"
#include "mixer/mixer_rows.h"
#include "mixer/mixer_strip.h"
#include "mixer/monitor_button.h"
#include "mixer/monitor_dialogs.h"
#include "mixer/monitoring.h"
#include "mixer/scene_filter.h"
#include "mixer/transitions_channel.h"
#include "mixer/viewer_audio.h"
#include "mixer/volume_value.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

constexpr int kLevelPollMs = 33;
constexpr int kFlushMs = 16;
constexpr int kReconnectErrorMs = 6000;

const char* const kViewKey = "mixer/view";
const char* const kShowKey = "mixer/show";
const char* const kLockKey = "mixer/lockVolumes";

float levelAt(const QJsonArray& pair, int side) {
    const QJsonValue value = pair.at(side);
    return value.isDouble() ? static_cast<float>(value.toDouble()) : MeterBallistics::kFloorDb;
}

bool filterOn() { return QSettings().value(kShowKey).toString() != QLatin1String("all"); }

// A heading in a menu: a separator first when the menu has entries, then the title upper-cased.
void addSectionHeading(QMenu* menu, const QString& title) {
    if (!menu->actions().isEmpty()) {
        menu->addSeparator();
    }
    auto* heading = new QWidgetAction(menu);
    auto* holder = new QWidget(menu);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(12, 8, 12, 2);
    box->setSpacing(0);
    auto* label = new QLabel(title.toUpper(), holder);
    label->setObjectName(QStringLiteral("SectionLabel"));
    box->addWidget(label);
    heading->setDefaultWidget(holder);
    heading->setEnabled(false);
    menu->addAction(heading);
}

}  // namespace

QString MixerPanel::currentView() {
    const QSettings settings;
    const QString view = settings.value(kViewKey).toString();
    if (view == QLatin1String("compact") || view == QLatin1String("rows") ||
        view == QLatin1String("vertical")) {
        return view;
    }
    return settings.value("mixer/layout").toString() == QLatin1String("vertical")
               ? QStringLiteral("vertical")
               : QStringLiteral("compact");
}

MixerPanel::MixerPanel(CoreClient& client, QWidget* parent) : QWidget(parent), client_(client) {
    setObjectName("Panel");
    dragReorder_ = new DragReorder(this, Qt::Vertical);
    connect(dragReorder_, &DragReorder::moved, this,
            [this](const QString& id, const QString&, int index) { moveChannel(id, index); });
    connect(dragReorder_, &DragReorder::dragFinished, this, [this] {
        if (rebuildPending_ && !faderHeld_) {
            rebuildPending_ = false;
            QMetaObject::invokeMethod(this, &MixerPanel::rebuild, Qt::QueuedConnection);
        }
    });
    levelTimer_ = new QTimer(this);
    levelTimer_->setInterval(kLevelPollMs);
    connect(levelTimer_, &QTimer::timeout, this, &MixerPanel::pollLevels);
    levelTimer_->start();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* secondRowWidget = new QWidget(this);
    auto* secondRow = new QHBoxLayout(secondRowWidget);
    secondRow->setContentsMargins(0, 0, 0, 0);
    summaryLabel_ = new FitLabel(header);
    summaryLabel_->setObjectName("Muted");
    headerRow->addWidget(summaryLabel_, 1);
    const QString headphonesTip = tr("Where monitored sources play on this computer");
    auto* headphones = new QLabel(header);
    headphones->setPixmap(
        ThemeManager::instance().icon(QStringLiteral("headphones")).pixmap(16, 16));
    headphones->setToolTip(headphonesTip);
    headerRow->addWidget(headphones);
    deviceCombo_ = new DeviceCombo(header);
    deviceCombo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    deviceCombo_->setMinimumContentsLength(18);
    deviceCombo_->setToolTip(headphonesTip);
    deviceCombo_->setBeforePopup([this] { refreshMonitorDevice(); });
    connect(deviceCombo_, &QComboBox::activated, this, [this](int index) {
        client_.setMonitorDevice(deviceCombo_->itemData(index).toString());
        showMonitorBusErrors();
    });
    headerRow->addWidget(deviceCombo_);
    auto* buses = new QToolButton(secondRowWidget);
    buses->setText(tr("Monitor buses…"));
    buses->setToolTip(tr("Output devices and volume for monitor buses"));
    connect(buses, &QToolButton::clicked, this, &MixerPanel::editMonitorBuses);
    secondRow->addWidget(buses);
    auto* viewerMix = new QToolButton(secondRowWidget);
    viewerMix->setText(tr("What viewers can mix"));
    viewerMix->setIcon(ThemeManager::instance().icon(QStringLiteral("sliders-horizontal")));
    viewerMix->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    viewerMix->setToolTip(tr("Over Quillet, Orbisk viewers mix your sources themselves: choose "
                             "what they get, and see their mixer"));
    viewerMix->setPopupMode(QToolButton::MenuButtonPopup);
    auto* viewerMenu = new QMenu(viewerMix);
    connect(viewerMenu->addAction(tr("Set up audio for Orbisk…")), &QAction::triggered, this,
            &MixerPanel::openOrbiskSetup);
    viewerMix->setMenu(viewerMenu);
    connect(viewerMix, &QToolButton::clicked, this, &MixerPanel::openViewerMix);
    secondRow->addWidget(viewerMix);

    layoutButton_ = new QToolButton(secondRowWidget);
    layoutButton_->setAutoRaise(true);
    layoutButton_->setPopupMode(QToolButton::InstantPopup);
    layoutButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layoutButton_->setAccessibleName(tr("How channels are shown"));
    layoutButton_->setProperty("menuButton", true);
    auto* menu = new QMenu(layoutButton_);
    menu->setToolTipsVisible(true);
    auto* views = new QActionGroup(menu);
    const struct {
        QString text;
        const char* key;
    } viewRows[] = {{tr("Compact rows (volume on the meter)"), "compact"},
                    {tr("Rows (volume under the meter)"), "rows"},
                    {tr("Strips, side by side"), "vertical"}};
    for (const auto& row : viewRows) {
        QAction* action = menu->addAction(row.text);
        action->setCheckable(true);
        action->setChecked(currentView() == QLatin1String(row.key));
        views->addAction(action);
        const QString key = QString::fromLatin1(row.key);
        connect(action, &QAction::triggered, this, [this, key] {
            QSettings().setValue(kViewKey, key);
            showLayoutButton();
            rebuild();
        });
    }
    addSectionHeading(menu, tr("Show"));
    auto* shows = new QActionGroup(menu);
    const struct {
        QString text;
        const char* key;
        QString tip;
    } showRows[] = {
        {tr("This scene's audio"), "scene",
         tr("The audio in the scene on air, nested scenes included (in Studio mode, the Program "
            "scene, not the one in Preview). A mic or desktop audio in every scene is always "
            "here. This is the default.")},
        {tr("All audio"), "all", tr("Every source with sound, in every scene, whichever scene is on air.")}};
    for (const auto& row : showRows) {
        QAction* action = menu->addAction(row.text);
        action->setToolTip(row.tip);
        action->setCheckable(true);
        const QString key = QString::fromLatin1(row.key);
        action->setChecked(filterOn() == (key == QLatin1String("scene")));
        shows->addAction(action);
        connect(action, &QAction::triggered, this, [this, key] {
            QSettings().setValue(kShowKey, key);
            applySceneFilter();
        });
    }
    menu->addSeparator();
    QAction* lock = menu->addAction(tr("Lock volumes"));
    lock->setCheckable(true);
    lock->setChecked(QSettings().value(kLockKey, false).toBool());
    lock->setToolTip(tr("Faders and volume boxes hold still, so a stray click or scroll can't "
                        "change a level. Mute still works."));
    connect(lock, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(kLockKey, on);
        rebuild();
    });
    layoutButton_->setMenu(menu);
    secondRow->addWidget(layoutButton_);
    showLayoutButton();
    // Narrow, the buttons take their short names, each set only when it changes.
    auto setHeaderButtonTexts = [buses, viewerMix](bool shortTexts) {
        const QString busText = shortTexts ? tr("Buses…") : tr("Monitor buses…");
        const QString mixText = shortTexts ? tr("Viewer mix") : tr("What viewers can mix");
        if (buses->text() != busText) {
            buses->setText(busText);
        }
        if (viewerMix->text() != mixText) {
            viewerMix->setText(mixText);
        }
    };
    outer->addWidget(new MixerHeader(header, secondRowWidget, setHeaderButtonTexts, this));
    busErrorLabel_ = new QLabel(this);
    busErrorLabel_->setObjectName("Caption");
    busErrorLabel_->setContentsMargins(14, 0, 10, 6);
    busErrorLabel_->setWordWrap(true);
    busErrorLabel_->hide();
    outer->addWidget(busErrorLabel_);
    refreshMonitorDevice();

    scrollArea_ = new QScrollArea(this);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scrollArea_);
    auto* contentBox = new QVBoxLayout(content);
    contentBox->setContentsMargins(0, 0, 0, 0);
    contentBox->setSpacing(0);
    auto* channels = new QWidget(content);
    stripsLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, channels);
    contentBox->addWidget(channels, 1);
    noAudioSection_ = new QWidget(content);
    noAudioLayout_ = new QVBoxLayout(noAudioSection_);
    noAudioLayout_->setContentsMargins(8, 0, 8, 8);
    noAudioLayout_->setSpacing(2);
    contentBox->addWidget(noAudioSection_);
    scrollArea_->setWidget(content);
    for (QScrollBar* bar : {scrollArea_->verticalScrollBar(), scrollArea_->horizontalScrollBar()}) {
        const Qt::Orientation axis = bar->orientation();
        connect(bar, &QScrollBar::rangeChanged, this, [this] { restoreScroll(); });
        connect(bar, &QScrollBar::actionTriggered, this, [this] {
            savedScroll_[0] = savedScroll_[1] = -1;
        });
        connect(bar, &QScrollBar::valueChanged, this, [this, axis] { checkScroll(axis); });
    }
    emptyLabel_ = new QLabel(
        tr("No sources with sound yet. Microphones, music and media with audio show up here."),
        this);
    emptyLabel_->setObjectName("EmptyState");
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setWordWrap(true);
    outer->addWidget(scrollArea_, 1);
    outer->addWidget(emptyLabel_, 1);

    connect(&client_, &CoreClient::changed, this, &MixerPanel::onChanged);
    connect(&client_, &CoreClient::headphonesOnAirChanged, this,
            &MixerPanel::refreshStripValues);
    // A new theme builds the channels again; new colours only repaint the faders' grooves.
    ThemeManager::onRestyle(
        this,
        [this] {
            if (holdsRebuild()) {
                rebuildPending_ = true;
            } else {
                rebuild();
            }
        },
        [this] {
            for (Fader* fader : findChildren<Fader*>()) {
                fader->applyThemeColour();
            }
            update();
        });
    cutterPlusKnown_ = cutterPlus();
    wheelguard::install(this);
    rebuild();
    askCutterPlus();
}

void MixerPanel::restoreScroll() {
    if (savedScroll_[0] < 0 && savedScroll_[1] < 0) {
        return;
    }
    restoring_ = true;
    QScrollBar* bars[2] = {scrollArea_->verticalScrollBar(), scrollArea_->horizontalScrollBar()};
    for (int axis = 0; axis < 2; ++axis) {
        if (savedScroll_[axis] >= 0) {
            bars[axis]->setValue(savedScroll_[axis]);
        }
    }
    restoring_ = false;
    for (int axis = 0; axis < 2; ++axis) {
        restoreMax_[axis] = bars[axis]->maximum();
    }
}

void MixerPanel::checkScroll(Qt::Orientation orientation) {
    const int axis = orientation == Qt::Vertical ? 0 : 1;
    if (restoring_ || savedScroll_[axis] < 0) {
        return;
    }
    QScrollBar* bar = axis == 0 ? scrollArea_->verticalScrollBar()
                                : scrollArea_->horizontalScrollBar();
    // The layout is still settling: the maximum the value was put back against has changed.
    if (restoreMax_[axis] < 0 || restoreMax_[axis] != bar->maximum()) {
        return;
    }
    if (bar->value() != savedScroll_[axis]) {
        savedScroll_[axis] = -1;
    }
}

void MixerPanel::refreshSceneCounts() {
    for (auto it = sceneCounts_.constBegin(); it != sceneCounts_.constEnd(); ++it) {
        QAction* entry = it.value();
        if (entry == nullptr) {
            continue;
        }
        const SceneUsage usage = sceneUsage(client_.readers(), it.key());
        const QString text = tr("In %1 of %2 scenes").arg(usage.holding).arg(usage.scenes);
        if (entry->text() == text) {
            continue;
        }
        entry->setText(text);
        if (MixerStrip* strip = strips_.value(it.key())) {
            strip->nameLabel()->setToolTip(
                QStringLiteral("%1\n%2")
                    .arg(client_.readers().source(it.key()).value("name").toString(), text));
        }
    }
}

void MixerPanel::askCutterPlus() {
    // The status may wait on the service; it needs no core handle.
    offThread(this, nullptr, [] { return cutterPlusStatus(); },
              [this](const QJsonObject& status) {
                  setCutterPlus(status.value(QStringLiteral("cutter_plus")).toBool(false));
                  if (cutterPlus() == cutterPlusKnown_) {
                      return;
                  }
                  cutterPlusKnown_ = cutterPlus();
                  if (holdsRebuild()) {
                      rebuildPending_ = true;
                  } else {
                      rebuild();
                  }
              });
}

void MixerPanel::showLayoutButton() {
    const QString view = currentView();
    layoutButton_->setIcon(ThemeManager::instance().icon(
        view == QLatin1String("vertical") ? QStringLiteral("sliders-vertical")
                                          : QStringLiteral("sliders-horizontal")));
    layoutButton_->setText(view == QLatin1String("vertical") ? tr("Strips")
                           : view == QLatin1String("rows")   ? tr("Rows")
                                                             : tr("Compact"));
    layoutButton_->setToolTip(tr("How channels are shown: Compact, Rows or Strips"));
}

void MixerPanel::refresh() { onChanged(); }

QStringList MixerPanel::channelIds() const { return order_; }

MixerStrip* MixerPanel::strip(const QString& sourceId) const { return strips_.value(sourceId); }

void MixerPanel::onChanged() {
    const QByteArray key =
        mixerPlanKey(client_.audioRouting(true), client_.readers().collection(), currentView());
    if (key == planKey_) {
        refreshStripValues();
        applySceneFilter();
        return;
    }
    if (!holdsRebuild()) {
        rebuild();
        return;
    }
    rebuildPending_ = true;
    refreshStripValues();
    applySceneFilter();
}

bool MixerPanel::holdsRebuild() const {
    return faderHeld_ || !dragReorder_->draggedId().isEmpty();
}

void MixerPanel::rebuild() {
    if (rebuildCounter_) {
        rebuildCounter_();
    }
    const QJsonObject plan = client_.audioRouting(true);
    const QJsonObject collection = client_.readers().collection();
    const QString view = currentView();
    planKey_ = mixerPlanKey(plan, collection, view);
    const int scrolled[2] = {scrollArea_->verticalScrollBar()->value(),
                             scrollArea_->horizontalScrollBar()->value()};
    for (QBoxLayout* layout : {stripsLayout_, static_cast<QBoxLayout*>(noAudioLayout_)}) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
    }
    strips_.clear();
    order_.clear();
    sceneCounts_.clear();
    dragReorder_->clear();

    const bool strips = view == QLatin1String("vertical");
    stripsLayout_->setDirection(strips ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    stripsLayout_->setContentsMargins(8, strips ? 4 : 0, 8, 8);
    stripsLayout_->setSpacing(strips ? 6 : 2);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dragReorder_->setOrientation(strips ? Qt::Horizontal : Qt::Vertical);
    dragReorder_->addGroup(stripsLayout_, QString());

    const QList<MixerChannel> channels = mixerChannels(plan, collection);
    const QJsonArray silent = silentSources(collection);
    emptyLabel_->setVisible(channels.isEmpty() && silent.isEmpty());
    scrollArea_->setVisible(!emptyLabel_->isVisible());
    const QStringList summary = sliderSummary(plan);
    summaryLabel_->setTexts(summary);

    MixerStrip::Options options;
    options.orientation = strips ? 2 : 1;
    options.compact = view == QLatin1String("compact");
    options.locked = QSettings().value(kLockKey, false).toBool();
    for (const MixerChannel& channel : channels) {
        if (channel.transitions) {
            stripsLayout_->addWidget(makeTransitionsChannel(
                &client_, channel, strips, [this](const QString& key) {
                    client_.transact(tr("Stinger sounds for viewers"),
                                     QJsonArray{QJsonObject{{"cmd", "set_transition_audio"},
                                                            {"visibility", key}}});
                }));
            continue;
        }
        auto* strip = new MixerStrip(&client_, channel, options);
        strip->setProperty("asking", channel.id == askingId_);
        stripsLayout_->addWidget(strip);
        strips_.insert(channel.id, strip);
        order_.append(channel.id);
        wireStrip(strip);
        dragReorder_->track(strip, channel.id, stripsLayout_, strip->grips());
    }
    noAudioSection_->setVisible(!silent.isEmpty());
    if (!silent.isEmpty()) {
        auto* heading = new QLabel(tr("No audio").toUpper());
        heading->setObjectName("SectionLabel");
        noAudioLayout_->addWidget(heading);
        for (const auto& value : silent) {
            const QJsonObject source = value.toObject();
            const QString id = source.value("id").toString();
            noAudioLayout_->addWidget(makeNoAudioRow(source, [this, id] {
                client_.transact(tr("Mark has audio"),
                                 QJsonArray{QJsonObject{{"cmd", "set_source_no_audio"},
                                                        {"source", id},
                                                        {"no_audio", false}}});
            }));
        }
    }
    stripsLayout_->addStretch();
    refreshSceneCounts();
    applySceneFilter();
    savedScroll_[0] = scrolled[0];
    savedScroll_[1] = scrolled[1];
    restoreMax_[0] = -1;
    if (QWidget* content = scrollArea_->widget(); content != nullptr && content->layout()) {
        content->layout()->activate();
    }
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scrollArea_, &request);
    restoreScroll();
}

void MixerPanel::wireStrip(MixerStrip* strip) {
    const QString id = strip->sourceId();
    QPointer<MixerStrip> guarded(strip);
    Fader* fader = strip->fader();
    connect(fader, &QSlider::valueChanged, this, [this, guarded, id](int position) {
        if (!guarded) {
            return;
        }
        const QJsonValue gain = gainFromPosition(position);
        guarded->fader()->setProperty("liveGain", gain.toVariant());
        guarded->showFaderValue(gain);
        queueGain(id, gain);
    });
    connect(fader, &QSlider::sliderPressed, this, [this] {
        faderHeld_ = true;
        faderGesture_ = nextGesture();
    });
    connect(fader, &QSlider::sliderReleased, this, [this] {
        flushGains(true);
        faderHeld_ = false;
        faderGesture_ = 0;
        if (rebuildPending_) {
            rebuildPending_ = false;
            QMetaObject::invokeMethod(this, &MixerPanel::rebuild, Qt::QueuedConnection);
        } else {
            refreshStripValues();
        }
    });
    connect(strip->volume(), &VolumeValue::typed, this, [guarded](const QJsonValue& gain) {
        if (guarded) {
            guarded->fader()->setValue(positionFromGain(gain));
        }
    });
    connect(strip->muteButton(), &QToolButton::toggled, this, [this, guarded](bool on) {
        if (guarded) {
            setMuted(guarded, on);
        }
    });
    MonitorButton* monitor = strip->monitorButton();
    monitor->showState(client_.readers().source(id).value("audio").toObject(),
                       CoreClient::headphonesOnAir());
    connect(monitor, &MonitorButton::modeChosen, this, [this, guarded](const QString& key) {
        if (guarded) {
            sendMonitoring(guarded, "monitor", key, tr("Monitoring"));
        }
    });
    connect(monitor, &MonitorButton::policyChosen, this, [this, guarded](const QString& key) {
        if (guarded) {
            sendMonitoring(guarded, "monitor_when", key, tr("Heard in headphones"));
        }
    });
    connect(monitor, &MonitorButton::sendsWanted, this, [this, id] { editMonitorSends(id); });
    connect(monitor, &MonitorButton::aboutToShowMenu, this, [this, guarded, id] {
        if (guarded) {
            guarded->monitorButton()->showState(
                client_.readers().source(id).value("audio").toObject(),
                CoreClient::headphonesOnAir());
        }
    });
    connect(strip->statusLabel(), &QLabel::linkActivated, this, [this, id](const QString& link) {
        if (link == QLatin1String("reconnect")) {
            reconnect(id);
        }
    });
    QMenu* more = strip->moreMenu();
    connect(more->addAction(ThemeManager::instance().icon(QStringLiteral("sliders-horizontal")),
                            tr("Settings…")),
            &QAction::triggered, this, [this, id] { emit openSourceSettings(id, false); });
    connect(more->addAction(ThemeManager::instance().icon(QStringLiteral("wand-sparkles")),
                            tr("Filters…")),
            &QAction::triggered, this, [this, id] { emit openSourceSettings(id, true); });
    more->addSeparator();
    QAction* scenes = more->addAction(ThemeManager::instance().icon(QStringLiteral("clapperboard")),
                                      QString());
    scenes->setEnabled(false);
    sceneCounts_.insert(id, scenes);
    connect(more->addAction(ThemeManager::instance().icon(QStringLiteral("layers")),
                            tr("Add to scenes…")),
            &QAction::triggered, this, [this, id] { emit openAddToScenes(id); });
    more->addSeparator();
    strip->addRoutingEntries(more);
    connect(strip, &MixerStrip::visibilityChosen, this, [this, id](const QString& key) {
        client_.transact(tr("Audio routing"),
                         QJsonArray{QJsonObject{
                             {"cmd", "set_audio"},
                             {"source", id},
                             {"field", QJsonObject{{"field", "visibility"}, {"value", key}}}}});
    });
    connect(strip, &MixerStrip::stemChosen, this, [this, id](bool on) {
        client_.transact(on ? tr("Record as an Cutter+ stem") : tr("Don't record as a stem"),
                         QJsonArray{QJsonObject{
                             {"cmd", "set_audio"},
                             {"source", id},
                             {"field", QJsonObject{{"field", "stem"}, {"value", on}}}}});
    });
    if (StateReaders::isDeviceSource(client_.readers().source(id))) {
        connect(more->addAction(ThemeManager::instance().icon(QStringLiteral("plug")),
                                tr("Reconnect device")),
                &QAction::triggered, this, [this, id] { reconnect(id); });
    }
    QAction* noAudio = more->addAction(tr("Mark as no audio"));
    noAudio->setToolTip(tr("It never takes a slider or a track"));
    connect(noAudio, &QAction::triggered, this, [this, id] {
        client_.transact(tr("Mark no audio"),
                         QJsonArray{QJsonObject{{"cmd", "set_source_no_audio"},
                                                {"source", id},
                                                {"no_audio", true}}});
    });
}

void MixerPanel::queueGain(const QString& sourceId, const QJsonValue& gain) {
    pendingGains_[sourceId] = PendingGain{gain, true};
    if (flushTimer_ == nullptr) {
        flushTimer_ = new QTimer(this);
        flushTimer_->setSingleShot(true);
        flushTimer_->setInterval(kFlushMs);
        connect(flushTimer_, &QTimer::timeout, this, [this] { flushGains(false); });
    }
    if (!flushTimer_->isActive()) {
        flushTimer_->start();
    }
}

void MixerPanel::flushGains(bool final) {
    if (flushTimer_ != nullptr) {
        flushTimer_->stop();
    }
    const bool live = faderHeld_ && !final;
    for (auto it = pendingGains_.begin(); it != pendingGains_.end(); ++it) {
        if (!it->dirty) {
            continue;
        }
        it->dirty = false;
        const QJsonArray commands{QJsonObject{
            {"cmd", "set_audio"},
            {"source", it.key()},
            {"field", QJsonObject{{"field", "gain_db"}, {"value", it->gain}}}}};
        const QString coalesce = gestureKey(faderHeld_ ? faderGesture_ : 0, QStringLiteral("gain:") + it.key());
        if (live) {
            client_.transactLive(tr("Volume"), commands, coalesce);
        } else {
            client_.transact(tr("Volume"), commands, coalesce);
        }
    }
    if (final) {
        client_.settle();
    }
}

void MixerPanel::setMuted(MixerStrip* strip, bool muted) {
    MixerStrip::showMuteState(strip->muteButton(), muted);
    QPointer<MixerStrip> guarded(strip);
    const bool committed = client_.transact(
        muted ? tr("Mute") : tr("Unmute"),
        QJsonArray{QJsonObject{{"cmd", "set_audio"},
                               {"source", strip->sourceId()},
                               {"field", QJsonObject{{"field", "muted"}, {"value", muted}}}}});
    if (!committed && guarded) {
        const QSignalBlocker block(guarded->muteButton());
        guarded->muteButton()->setChecked(!muted);
        MixerStrip::showMuteState(guarded->muteButton(), !muted);
    }
}

void MixerPanel::refreshStripValues() {
    for (auto it = strips_.constBegin(); it != strips_.constEnd(); ++it) {
        MixerStrip* strip = it.value();
        if (strip == nullptr) {
            continue;
        }
        const QJsonObject source = client_.readers().source(it.key());
        if (!source.value("audio").isObject()) {
            continue;
        }
        const QJsonObject audio = source.value("audio").toObject();
        Fader* fader = strip->fader();
        const auto pending = pendingGains_.constFind(it.key());
        const bool dirty = pending != pendingGains_.constEnd() && pending->dirty;
        if (!fader->isSliderDown() && !dirty) {
            const QJsonValue stored =
                audio.value("gain_db").isDouble() ? audio.value("gain_db") : QJsonValue();
            const QVariant live = fader->property("liveGain");
            if (fader->value() != positionFromGain(stored) || live != stored.toVariant()) {
                fader->setProperty("liveGain", stored.toVariant());
                const QSignalBlocker block(fader);
                fader->setValue(positionFromGain(stored));
                strip->showFaderValue(stored);
                strip->meter()->update();
            }
        }
        strip->monitorButton()->refresh(audio, CoreClient::headphonesOnAir());
        const bool muted = audio.value("muted").toBool(false);
        QToolButton* mute = strip->muteButton();
        if (mute->isChecked() != muted) {
            const QSignalBlocker block(mute);
            mute->setChecked(muted);
            MixerStrip::showMuteState(mute, muted);
        }
    }
    refreshSceneCounts();
}

void MixerPanel::applySceneFilter() {
    const bool on = filterOn();
    const QSet<QString> shown = on ? onAirSources(client_.readers()) : QSet<QString>();
    for (auto it = strips_.constBegin(); it != strips_.constEnd(); ++it) {
        if (it.value() == nullptr) {
            continue;
        }
        const bool visible = !on || shown.contains(it.key());
        // A strip the layout has not shown yet would still be shown by it after this pass
        // unless it is hidden explicitly.
        const bool settled = it.value()->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                             it.value()->isHidden() != visible;
        if (!settled || it.value()->isVisibleTo(this) != visible) {
            it.value()->setVisible(visible);
        }
    }
}

void MixerPanel::pollLevels() {
    if (!isVisible() || (resting_ && resting_())) {
        return;
    }
    ++levelTicks_;
    if (levelTicks_ % 15 == 0) {
        showMonitorBusErrors();
    }
    if (strips_.isEmpty()) {
        return;
    }
    const QJsonArray levels = client_.audioLevels();
    for (const auto& value : levels) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("source").toString();
        MixerStrip* strip = strips_.value(id);
        if (strip == nullptr) {
            continue;
        }
        const QString error = entry.value("error").toString();
        ChannelMeter* meter = strip->meter();
        meter->setEnabled(error.isEmpty());
        const QString meterTip =
            error.isEmpty() ? tr("Peak level. Click to clear the clip light.") : error;
        if (meter->toolTip() != meterTip) {
            meter->setToolTip(meterTip);
        }
        const QJsonArray rms = entry.value("rms_db").toArray();
        const QJsonArray peak = entry.value("peak_db").toArray();
        meter->setLevels({levelAt(rms, 0), levelAt(rms, 1)}, {levelAt(peak, 0), levelAt(peak, 1)});
        QLabel* peakLabel = strip->peakLabel();
        const double held = std::max(meter->held(0), meter->held(1));
        const QString peakShown = error.isEmpty() ? peakText(held) : peakText(-120.0);
        if (peakLabel->text() != peakShown) {
            peakLabel->setText(peakShown);
        }
        const bool clip = meter->clipLit();
        if (peakLabel->property("clip").toBool() != clip) {
            peakLabel->setProperty("clip", clip);
            peakLabel->style()->unpolish(peakLabel);
            peakLabel->style()->polish(peakLabel);
        }
        QLabel* status = strip->statusLabel();
        QString text;
        const auto stored = reconnectErrors_.constFind(id);
        if (stored != reconnectErrors_.constEnd()) {
            text = stored->toHtmlEscaped();
        } else {
            const QString plain = applicationAudioStatusText(entry);
            text = plain.toHtmlEscaped();
            if (CoreClient::offersReconnect(plain)) {
                text = QStringLiteral("%1 <a href=\"reconnect\">%2</a>").arg(text, tr("Reconnect"));
            }
        }
        if (status->text() != text) {
            status->setText(text);
        }
        if (status->toolTip() != error) {
            status->setToolTip(error);
        }
        if (status->isHidden() != text.isEmpty()) {
            status->setVisible(!text.isEmpty());
        }
    }
}

void MixerPanel::moveChannel(const QString& sourceId, int index) {
    const QJsonArray commands =
        reorderCommands(client_.audioRouting(true), client_.readers().collection(), sourceId, index);
    if (!commands.isEmpty()) {
        client_.transact(tr("Reorder mixer"), commands);
    }
}

void MixerPanel::reconnect(const QString& sourceId) {
    const QString error = client_.reconnectSource(sourceId);
    if (error.isEmpty()) {
        reconnectErrors_.remove(sourceId);
        return;
    }
    reconnectErrors_.insert(sourceId, error);
    QTimer::singleShot(kReconnectErrorMs, this, [this, sourceId, error] {
        if (reconnectErrors_.value(sourceId) == error) {
            reconnectErrors_.remove(sourceId);
        }
    });
}

void MixerPanel::sendMonitoring(MixerStrip* strip, const QString& field, const QString& key,
                                const QString& label) {
    QPointer<MixerStrip> guarded(strip);
    const bool committed = client_.transact(
        label, QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                      {"source", strip->sourceId()},
                                      {"field", QJsonObject{{"field", field}, {"value", key}}}}});
    if (!committed && guarded) {
        guarded->monitorButton()->forget();
        refreshStripValues();
    }
}

void MixerPanel::editMonitorBuses() {
    QDialog* dialog = makeMonitorBusesDialog(this, client_, [this] {
        showMonitorBusErrors();
        refreshMonitorDevice();
    });
    dialog->exec();
    delete dialog;
}

void MixerPanel::editMonitorSends(const QString& sourceId) {
    QDialog* dialog = makeMonitorSendsDialog(this, client_, sourceId);
    dialog->exec();
    delete dialog;
}

void MixerPanel::refreshMonitorDevice() { fillDeviceCombo(deviceCombo_, CoreClient::monitorDevice()); }

void MixerPanel::showMonitorBusErrors() {
    QStringList lines;
    for (const auto& value : client_.monitorStatus().value("buses").toArray()) {
        const QJsonObject bus = value.toObject();
        const QString error = bus.value("error").toString();
        if (!error.isEmpty()) {
            lines << tr("Monitor bus %1 isn't playing: %2").arg(bus.value("bus").toInt(0)).arg(error);
        }
    }
    const QString text = lines.join('\n');
    if (busErrorLabel_->text() != text) {
        busErrorLabel_->setText(text);
    }
    busErrorLabel_->setVisible(!lines.isEmpty());
}

void MixerPanel::setAsking(const QString& sourceId) {
    if (sourceId == askingId_) {
        return;
    }
    askingId_ = sourceId;
    for (auto it = strips_.constBegin(); it != strips_.constEnd(); ++it) {
        MixerStrip* strip = it.value();
        if (strip == nullptr) {
            continue;
        }
        const bool asking = it.key() == sourceId;
        if (strip->property("asking").toBool() != asking) {
            strip->setProperty("asking", asking);
            strip->style()->unpolish(strip);
            strip->style()->polish(strip);
            strip->update();
        }
    }
    QTimer::singleShot(120, this, [this, sourceId] {
        if (MixerStrip* strip = strips_.value(sourceId)) {
            scrollArea_->ensureWidgetVisible(strip, 0, 8);
        }
    });
}

}  // namespace tandra
