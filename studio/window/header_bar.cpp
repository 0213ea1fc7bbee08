#include "window/header_bar.h"

#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStyle>

#include "core/core_client.h"
#include "core/frame_rate_text.h"
#include "theme/theme_manager.h"
#include "window/branding.h"
#include "window/camera_menu.h"

namespace tandra {

HeaderBar::HeaderBar(CoreClient& core, const QString& title, QWidget* parent)
    : QWidget(parent), core_(core) {
    setObjectName(QStringLiteral("HeaderBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(48);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(16, 0, 0, 0);

    inset_ = new QWidget;
    inset_->setFixedWidth(0);
    layout->addWidget(inset_);
    titleLabel_ = new QLabel;
    titleLabel_->setObjectName(QStringLiteral("AppTitle"));
    titleLabel_->setAccessibleName(QStringLiteral("Tandra Studio"));
    layout->addWidget(titleLabel_);
    setTitle(title);
    applyBranding();
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &HeaderBar::applyBranding);
    layout->addStretch(1);

    workspaceSwitcher_ = new QWidget;
    workspaceSwitcher_->setObjectName(QStringLiteral("Segmented"));
    workspaceSwitcher_->setAttribute(Qt::WA_StyledBackground);
    auto* switcherLayout = new QHBoxLayout(workspaceSwitcher_);
    switcherLayout->setContentsMargins(2, 2, 2, 2);
    switcherLayout->setSpacing(2);
    workspaceGroup_ = new QButtonGroup(this);
    workspaceGroup_->setExclusive(true);
    layout->addWidget(workspaceSwitcher_);
    workspaceMenuButton_ = makeIconButton("layout-panel-top", tr("Workspaces"), {});
    layout->addWidget(workspaceMenuButton_);
    layout->addStretch(1);

    undoButton_ = makeIconButton("undo-2", tr("Undo"), {});
    redoButton_ = makeIconButton("redo-2", tr("Redo"), {});
    canvasButton_ = new QToolButton;
    canvasButton_->setObjectName(QStringLiteral("CanvasButton"));
    canvasButton_->setToolTip(tr("Canvas size and frame rate"));
    canvasButton_->setAutoRaise(true);
    canvasButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    settingsButton_ = makeIconButton("settings", tr("Settings"), {});
    settingsButton_->setObjectName(QStringLiteral("SettingsButton"));
    // Record and Camera stay on their raised surface when on: their icons turn the live red and
    // the strong accent there, colours made to read on a surface.
    recordButton_ =
        makeIconButton("circle", tr("Record what's on air to a file"), "color.live");
    recordButton_->setObjectName(QStringLiteral("RecordButton"));
    recordButton_->setCheckable(true);
    recordButton_->setText(tr("Record"));
    recordButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    recordButton_->setIconSize(QSize(12, 12));
    recordPauseButton_ = makeIconButton("pause", tr("Pause the recording"), {});
    recordPauseButton_->setObjectName(QStringLiteral("RecordPauseButton"));
    recordPauseButton_->setCheckable(true);
    recordPauseButton_->setIconSize(QSize(12, 12));
    recordPauseButton_->hide();
    replayButton_ = makeIconButton(
        "history",
        tr("Replay buffer: keep the last seconds of what's on air, ready to save (right-click "
           "for its length)"),
        {});
    replayButton_->setObjectName(QStringLiteral("ReplayButton"));
    replayButton_->setCheckable(true);
    replayButton_->setText(tr("Replay"));
    replayButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    replayButton_->setIconSize(QSize(14, 14));
    replayButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    replaySaveButton_ = new QToolButton;
    replaySaveButton_->setObjectName(QStringLiteral("ReplaySaveButton"));
    replaySaveButton_->setAutoRaise(true);
    replaySaveButton_->setText(tr("Save replay"));
    replaySaveButton_->setToolTip(tr("Save the replay buffer's last seconds to a file"));
    replaySaveButton_->hide();
    liveButton_ = makeIconButton("radio", liveTooltip(), "color.live.text");
    liveButton_->setObjectName(QStringLiteral("LiveButton"));
    liveButton_->setCheckable(true);
    liveButton_->setText(tr("Go live"));
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, liveButton_,
            [this] { refreshLiveIcon(); });
    liveButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    liveButton_->setIconSize(QSize(14, 14));
    cameraButton_ = makeIconButton(
        "webcam", tr("Show what's on air as a camera in other apps (Zoom, Meet, Teams, Discord)"),
        "color.accent.strong");
    cameraButton_->setObjectName(QStringLiteral("CameraButton"));
    cameraButton_->setCheckable(true);
    cameraButton_->setText(tr("Camera"));
    cameraButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cameraButton_->setIconSize(QSize(14, 14));
    cameraButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    streamInfoButton_ = makeIconButton(
        "pencil-line", tr("Title, category and tags, on every platform at once"), {});
    streamInfoButton_->setObjectName(QStringLiteral("StreamInfoButton"));
    streamInfoButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    streamInfoButton_->setText(tr("Stream info"));
    destinationsButton_ = makeIconButton("cast", tr("Where Go live sends the stream"), {});
    destinationsButton_->setObjectName(QStringLiteral("AccountButton"));
    destinationsButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    destinationsButton_->setText(tr("Destinations"));

    for (QToolButton* w : {streamInfoButton_, destinationsButton_, cameraButton_, replayButton_,
                           replaySaveButton_, recordButton_, recordPauseButton_, liveButton_}) {
        layout->addWidget(w);
    }
    layout->addSpacing(6);
    layout->addWidget(undoButton_);
    layout->addWidget(redoButton_);
    layout->addSpacing(6);
    layout->addWidget(canvasButton_);
    layout->addWidget(settingsButton_);
    layout->addSpacing(8);

    minimizeButton_ = makeIconButton("minus", tr("Minimize"), {});
    minimizeButton_->setObjectName(QStringLiteral("WindowButton"));
    maximizeButton_ = makeIconButton("square", tr("Maximize"), {});
    maximizeButton_->setObjectName(QStringLiteral("WindowButton"));
    closeButton_ = makeIconButton("x", tr("Close"), {});
    closeButton_->setObjectName(QStringLiteral("WindowCloseButton"));
    for (QToolButton* b : {minimizeButton_, maximizeButton_, closeButton_}) {
        b->setIconSize(QSize(14, 14));
        b->setFixedSize(44, 32);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }

    connect(minimizeButton_, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(maximizeButton_, &QToolButton::clicked, this, [this] {
        if (window()->isMaximized()) {
            window()->showNormal();
        } else {
            window()->showMaximized();
        }
    });
    connect(closeButton_, &QToolButton::clicked, this, [this] { window()->close(); });
    connect(recordButton_, &QToolButton::clicked, this, &HeaderBar::recordToggled);
    connect(recordPauseButton_, &QToolButton::clicked, this, &HeaderBar::recordPauseToggled);
    connect(replayButton_, &QToolButton::clicked, this, &HeaderBar::replayToggled);
    connect(replayButton_, &QToolButton::customContextMenuRequested, this,
            [this] { emit replaySettingsRequested(); });
    connect(replaySaveButton_, &QToolButton::clicked, this, [this] { emit replaySaveRequested(); });
    connect(cameraButton_, &QToolButton::clicked, this, &HeaderBar::cameraToggled);
    connect(cameraButton_, &QToolButton::customContextMenuRequested, this,
            [this] { showCameraMenu(); });
    connect(liveButton_, &QToolButton::clicked, this, &HeaderBar::liveToggled);
    connect(destinationsButton_, &QToolButton::clicked, this,
            [this] { emit destinationsClicked(destinationsButton_); });
    connect(streamInfoButton_, &QToolButton::clicked, this, [this] { emit streamInfoClicked(); });
    connect(undoButton_, &QToolButton::clicked, &core_, &CoreClient::undo);
    connect(redoButton_, &QToolButton::clicked, &core_, &CoreClient::redo);
    connect(canvasButton_, &QToolButton::clicked, this, [this] { showCanvasMenu(); });
    connect(settingsButton_, &QToolButton::clicked, this, [this] { showSettingsMenu(); });
    connect(workspaceMenuButton_, &QToolButton::clicked, this,
            [this] { emit workspaceMenuRequested(workspaceMenuButton_); });
    connect(&core_, &CoreClient::changed, this, &HeaderBar::refreshFromCore);
    refreshFromCore();
    for (QToolButton* button : collapsibleButtons()) {
        button->installEventFilter(this);
    }
    fitToWidth();
}

HeaderBar::~HeaderBar() = default;

namespace {

// What an icon-only button shows while the theme's icon set lacks its icon.
QString fallbackGlyph(const QString& icon) {
    static const QHash<QString, QString> glyphs{
        {"undo-2", QStringLiteral("↶")},   {"redo-2", QStringLiteral("↷")},
        {"settings", QStringLiteral("⚙")}, {"layout-panel-top", QStringLiteral("▤")},
        {"minus", QStringLiteral("–")},    {"square", QStringLiteral("□")},
        {"copy", QStringLiteral("❐")},     {"x", QStringLiteral("×")},
        {"pause", QStringLiteral("⏸")}};
    return glyphs.value(icon);
}

}  // namespace

QToolButton* HeaderBar::makeIconButton(const QString& icon, const QString& tooltip,
                                       const QString& tint) {
    auto* button = new QToolButton;
    auto apply = [button, icon, tint] {
        ThemeManager& theme = ThemeManager::instance();
        const QIcon themed = tint.isEmpty() ? theme.icon(icon) : theme.tintedIcon(icon, tint);
        button->setIcon(themed);
        if (themed.isNull() && button->text().isEmpty()) {
            button->setText(fallbackGlyph(icon));
        }
    };
    apply();
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, button, apply);
    return button;
}

void HeaderBar::setTitle(const QString& title) {
    if (auto* label = findChild<QLabel*>(QStringLiteral("AppTitle"))) {
        label->setToolTip(QStringLiteral("Tandra Studio · %1").arg(title).toHtmlEscaped());
    }
}

void HeaderBar::applyBranding() {
    const bool compact = fitLevel_ > 4;
    const QString theme = ThemeManager::instance().color("color.window").name();
    const qreal dpr = titleLabel_->devicePixelRatioF();
    // The picture is made again only for another theme, size or screen.
    if (titleLabel_->property("kOnly").isValid() &&
        titleLabel_->property("kOnly").toBool() == compact &&
        titleLabel_->property("dpr").toDouble() == dpr &&
        titleLabel_->property("theme").toString() == theme) {
        return;
    }
    titleLabel_->setProperty("kOnly", compact);
    titleLabel_->setProperty("dpr", dpr);
    titleLabel_->setProperty("theme", theme);
    titleLabel_->setPixmap(brandingIcon(compact).pixmap(brandingSize(compact), dpr));
}

QString HeaderBar::canvasText(const QJsonObject& canvas) {
    const QJsonArray resolution = canvas.value("resolution").toArray();
    const QJsonObject fps = canvas.value("fps").toObject();
    const double num = fps.value("num").toDouble(0);
    double den = fps.value("den").toDouble(0);
    if (den <= 1) {
        den = 1;
    }
    return QStringLiteral("%1 × %2  ·  %3 fps")
        .arg(resolution.at(0).toInt(0))
        .arg(resolution.at(1).toInt(0))
        .arg(QString::number(num / den, 'g', 4));
}

void HeaderBar::refreshFromCore() {
    updateCameraButton();
    const QString undo = core_.undoLabel();
    undoButton_->setEnabled(!undo.isEmpty());
    undoButton_->setToolTip(undo.isEmpty() ? tr("Nothing to undo") : tr("Undo %1").arg(undo));
    const QString redo = core_.redoLabel();
    redoButton_->setEnabled(!redo.isEmpty());
    redoButton_->setToolTip(redo.isEmpty() ? tr("Nothing to redo") : tr("Redo %1").arg(redo));
    const QString text = canvasText(core_.readers().mainCanvas());
    if (canvasButton_->text() != text) {
        canvasButton_->setText(text);
        scheduleFit();
    }
    QString tooltip = tr("Canvas size and frame rate");
    const QJsonObject vertical = core_.readers().activeVerticalCanvas();
    if (!vertical.isEmpty()) {
        const QJsonArray resolution = vertical.value("resolution").toArray();
        const QJsonObject fps = vertical.value("fps").toObject();
        double den = fps.value("den").toDouble(1);
        if (den < 2) {
            den = 1;
        }
        tooltip +=
            QLatin1Char('\n') + tr("Vertical canvas: %1 × %2 · %3 fps")
                                    .arg(resolution.at(0).toInt(0))
                                    .arg(resolution.at(1).toInt(0))
                                    .arg(formatFrameRate(fps.value("num").toDouble(30), den));
    }
    if (canvasButton_->toolTip() != tooltip) {
        canvasButton_->setToolTip(tooltip);
    }
}

void HeaderBar::setWorkspaces(const QStringList& names, const QString& current) {
    for (QAbstractButton* button : workspaceGroup_->buttons()) {
        workspaceGroup_->removeButton(button);
        workspaceSwitcher_->layout()->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    for (const QString& name : names) {
        auto* button = new QToolButton;
        button->setText(name);
        button->setCheckable(true);
        button->setChecked(name == current);
        workspaceGroup_->addButton(button);
        workspaceSwitcher_->layout()->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, name] { emit workspaceRequested(name); });
    }
    scheduleFit();
}

void HeaderBar::setMaximized(bool maximized) {
    const QString icon = maximized ? QStringLiteral("copy") : QStringLiteral("square");
    maximizeButton_->setIcon(ThemeManager::instance().icon(icon));
    if (maximizeButton_->icon().isNull()) {
        maximizeButton_->setText(fallbackGlyph(icon));
    }
    maximizeButton_->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
}

void HeaderBar::setPluginUpdates(int count) {
    pluginUpdates_ = count;
    if (updateDot_ == nullptr) {
        updateDot_ = new QLabel(settingsButton_);
        updateDot_->setObjectName(QStringLiteral("UpdateDot"));
        updateDot_->setFixedSize(8, 8);
        updateDot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    updateDot_->move(settingsButton_->width() - 10, 3);
    updateDot_->setVisible(count > 0);
    updateDot_->raise();
    if (count == 1) {
        settingsButton_->setToolTip(tr("Settings (1 plugin update in the gallery)"));
    } else if (count == 0) {
        settingsButton_->setToolTip(tr("Settings"));
    } else {
        settingsButton_->setToolTip(tr("Settings (%1 plugin updates in the gallery)").arg(count));
    }
}

void HeaderBar::setLeftInset(int pixels) {
    inset_->setFixedWidth(pixels > 16 ? pixels - 16 : 0);
    scheduleFit();
}

bool HeaderBar::isDragArea(const QPoint& point) const {
    QWidget* child = childAt(point);
    return child == nullptr || child == inset_ || qobject_cast<QLabel*>(child) != nullptr;
}

void HeaderBar::refreshLiveIcon() {
    const bool trouble = liveButton_->property("trouble").toBool();
    liveButton_->setIcon(ThemeManager::instance().tintedIcon(
        QStringLiteral("radio"),
        trouble ? QStringLiteral("color.warning.text") : QStringLiteral("color.live.text")));
}

void HeaderBar::setLive(bool on, const QString& text, const QString& tooltip, bool trouble) {
    {
        const QSignalBlocker blocker(liveButton_);
        liveButton_->setChecked(on);
    }
    liveButton_->setText(on ? text : tr("Go live"));
    liveButton_->setToolTip(on ? tooltip : liveTooltip());
    if (liveButton_->property("trouble").toBool() != trouble) {
        liveButton_->setProperty("trouble", trouble);
        refreshLiveIcon();
        // Style-sheet rules that test the property take effect only after a re-polish.
        liveButton_->style()->unpolish(liveButton_);
        liveButton_->style()->polish(liveButton_);
    }
    scheduleFit();
}

void HeaderBar::setRecording(bool on, const QString& text, const QString& tooltip) {
    {
        const QSignalBlocker blocker(recordButton_);
        recordButton_->setChecked(on);
    }
    recordButton_->setText(on ? text : tr("Record"));
    recordButton_->setToolTip(on ? tooltip : tr("Record what's on air to a file"));
    recordPauseButton_->setVisible(on);
    if (!on) {
        setRecordPaused(false);
    }
    scheduleFit();
}

void HeaderBar::setRecordPaused(bool paused) {
    {
        const QSignalBlocker blocker(recordPauseButton_);
        recordPauseButton_->setChecked(paused);
    }
    const QString icon = paused ? QStringLiteral("circle") : QStringLiteral("pause");
    recordPauseButton_->setIcon(ThemeManager::instance().icon(icon));
    if (recordPauseButton_->icon().isNull()) {
        recordPauseButton_->setText(paused ? QStringLiteral("●") : fallbackGlyph(icon));
    }
    recordPauseButton_->setToolTip(paused ? tr("Resume recording (the file carries on, no gap)")
                                          : tr("Pause the recording"));
}

void HeaderBar::setReplay(bool on, const QString& text, const QString& tooltip) {
    {
        const QSignalBlocker blocker(replayButton_);
        replayButton_->setChecked(on);
    }
    replayButton_->setText(on && !text.isEmpty() ? text : tr("Replay"));
    replayButton_->setToolTip(
        on ? tooltip
           : tr("Replay buffer: keep the last seconds of what's on air, ready to save "
                "(right-click for its length)"));
    replaySaveButton_->setVisible(on);
    scheduleFit();
}

void HeaderBar::setCamera(bool on, const QString& sceneName) {
    {
        const QSignalBlocker blocker(cameraButton_);
        cameraButton_->setChecked(on);
    }
    cameraSceneName_ = on ? sceneName : QString();
    updateCameraButton();
}

void HeaderBar::markControlUnavailable(const QString& objectName, const QString& why) {
    auto* button = findChild<QToolButton*>(objectName);
    if (button == nullptr) {
        return;
    }
    button->setProperty("tandraUnavailable", why);
    button->setEnabled(false);
    button->setToolTip(why);
}

void HeaderBar::markRequestUnavailable(void (HeaderBar::*signal)(), const QString& why) {
    for (auto& [marked, text] : unavailableRequests_) {
        if (marked == signal) {
            text = why;
            return;
        }
    }
    unavailableRequests_.emplace_back(signal, why);
}

void HeaderBar::updateCameraButton() {
    if (cameraButton_->property("tandraUnavailable").isValid()) {
        return;
    }
    const QString state = cameraButton_->isChecked() && !cameraSceneName_.isEmpty()
                              ? cameraSceneName_
                              : tr("A camera other apps can pick (Zoom, Meet, Teams, Discord)");
    const QString tooltip =
        QStringList{state, cameramenu::sendsLabel(core_), tr("Right-click to choose what it sends")}
            .join(QLatin1Char('\n'));
    if (cameraButton_->toolTip() != tooltip) {
        cameraButton_->setToolTip(tooltip);
    }
}

void HeaderBar::showCameraMenu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CameraSourceMenu"));
    cameramenu::addSendsSection(&menu, core_);
    menu.exec(cameraButton_->mapToGlobal(QPoint(0, cameraButton_->height() + 4)));
}

void HeaderBar::setDestinationsSummary(const QString& summary) {
    destinationsSummary_ = summary;
    destinationsButton_->setToolTip(summary.isEmpty()
                                        ? tr("Choose where Go live sends the stream")
                                        : tr("Go live sends the stream to %1").arg(summary));
    if (!liveButton_->isChecked()) {
        liveButton_->setToolTip(liveTooltip());
    }
}

QString HeaderBar::liveTooltip() const {
    // The destinations the user chose, never services this build may not send to.
    return destinationsSummary_.isEmpty() ? tr("Go live: choose where in Destinations first")
                                          : tr("Go live to %1").arg(destinationsSummary_);
}

}  // namespace tandra
