#include "inspector/sections/media_controls.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "inspector/sections/play_time.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

QToolButton* mediaToolButton(QWidget* parent, const QString& icon, const QString& tooltip) {
    auto* button = new QToolButton(parent);
    button->setIcon(ThemeManager::instance().icon(icon, false));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    return button;
}

qint64 wholeOf(const QJsonObject& status, const char* key, qint64 fallback) {
    const QJsonValue value = status.value(key);
    return value.isDouble() ? static_cast<qint64>(value.toDouble()) : fallback;
}

constexpr qint64 sliderLimit = std::numeric_limits<int>::max();

}  // namespace

MediaControls::MediaControls(const QString& sourceId, MediaHooks hooks, QWidget* parent)
    : QWidget(parent), sourceId_(sourceId), hooks_(std::move(hooks)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    play_ = mediaToolButton(this, "play", tr("Play"));
    restart_ = mediaToolButton(this, "rotate-ccw", tr("Start over"));
    previous_ = mediaToolButton(this, "skip-back", tr("Previous item"));
    next_ = mediaToolButton(this, "skip-forward", tr("Next item"));
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 0);
    slider_->setToolTip(tr("Drag to move through it"));
    time_ = new QLabel(this);
    time_->setObjectName("Muted");
    time_->setMinimumWidth(QFontMetrics(time_->font()).horizontalAdvance("00:00 / 00:00"));
    row->addWidget(previous_);
    row->addWidget(play_);
    row->addWidget(next_);
    row->addWidget(restart_);
    row->addWidget(time_);
    row->addStretch(1);
    root->addLayout(row);
    root->addWidget(slider_);
    playlist_ = new QLabel(this);
    playlist_->setObjectName("Muted");
    playlist_->setWordWrap(true);
    playlist_->hide();
    root->addWidget(playlist_);
    timer_ = new QTimer(this);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &MediaControls::updatePosition);

    connect(play_, &QToolButton::clicked, this, [this] { sendAction({{"action", "toggle"}}); });
    connect(restart_, &QToolButton::clicked, this, [this] { sendAction({{"action", "restart"}}); });
    connect(previous_, &QToolButton::clicked, this, [this] {
        sendAction({{"action", "previous"}});
    });
    connect(next_, &QToolButton::clicked, this, [this] { sendAction({{"action", "next"}}); });
    connect(slider_, &QSlider::sliderPressed, this, [this] { dragging_ = true; });
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) {
        sendAction({{"seek_ms", value}});
        time_->setText(QStringLiteral("%1 / %2").arg(formatPlayTime(value),
                                                     formatPlayTime(slider_->maximum())));
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        dragging_ = false;
        sendAction({{"seek_ms", slider_->value()}});
    });
    refresh();
}

MediaControls::~MediaControls() = default;

void MediaControls::refresh() {
    last_ = hooks_.status ? hooks_.status(sourceId_) : QJsonObject();
    const bool hasStatus = !last_.isEmpty();
    const bool playing = last_.value("state").toString() == QLatin1String("playing");
    play_->setEnabled(hasStatus);
    restart_->setEnabled(hasStatus);
    slider_->setEnabled(hasStatus && !last_.value("duration_ms").isNull());
    setToolTip(hasStatus ? QString() : tr("It plays once it's on air"));
    play_->setIcon(ThemeManager::instance().icon(playing ? "pause" : "play", false));
    play_->setToolTip(playing ? tr("Pause") : tr("Play"));
    const qint64 items = wholeOf(last_, "items", 1);
    const qint64 item = wholeOf(last_, "item", 0);
    const QJsonValue loop = last_.value("looping");
    const bool looping = loop.isBool() && loop.toBool();
    previous_->setEnabled(hasStatus && items > 1 && (looping || item > 0));
    next_->setEnabled(hasStatus && items > 1 && (looping || item < items - 1));
    playlist_->setVisible(items > 1);
    if (items > 1) {
        playlist_->setText(
            tr("%1 of %2: %3").arg(item + 1).arg(items).arg(last_.value("item_name").toString()));
    }
    const QJsonValue onAir = last_.value("on_air");
    if (playing && onAir.isBool() && onAir.toBool()) {
        if (!timer_->isActive()) {
            timer_->start();
        }
    } else {
        timer_->stop();
    }
    updatePosition();
}

void MediaControls::updatePosition() {
    if (dragging_) {
        return;
    }
    const qint64 duration = wholeOf(last_, "duration_ms", 0);
    qint64 position = wholeOf(last_, "position_ms", 0);
    const QJsonValue onAir = last_.value("on_air");
    if (last_.value("state").toString() == QLatin1String("playing") && onAir.isBool() &&
        onAir.toBool()) {
        const qint64 elapsed =
            std::max<qint64>(QDateTime::currentMSecsSinceEpoch() - wholeOf(last_, "at_ms", 0), 0);
        const QJsonValue speed = last_.value("speed");
        const double rate = speed.isDouble() ? speed.toDouble() : 1.0;
        position += static_cast<qint64>(std::round(static_cast<double>(elapsed) * rate));
    }
    if (duration > 0) {
        position = std::min(position, duration);
    }
    {
        const QSignalBlocker blocker(slider_);
        slider_->setRange(0, static_cast<int>(std::min(duration, sliderLimit)));
        slider_->setValue(static_cast<int>(std::min(position, sliderLimit)));
    }
    time_->setText(duration > 0 ? QStringLiteral("%1 / %2").arg(formatPlayTime(position),
                                                                formatPlayTime(duration))
                                : formatPlayTime(position));
}

void MediaControls::sendAction(const QJsonObject& request) {
    if (!hooks_.action) {
        return;
    }
    const QJsonObject answer = hooks_.action(sourceId_, request);
    if (answer.contains("error")) {
        setToolTip(answer.value("error").toString());
    }
}

}  // namespace tandra
