#include "mixer/mixer_strip.h"
#include "theme/drag_handle.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "mixer/channel_meter.h"
#include "mixer/fader.h"
#include "mixer/fit_label.h"
#include "mixer/gain_law.h"
#include "mixer/mixer_row_left.h"
#include "mixer/mixer_row_widget.h"
#include "mixer/monitor_button.h"
#include "mixer/strip_note.h"
#include "mixer/viewer_routes.h"
#include "mixer/visibility_combo.h"
#include "mixer/vod_badge.h"
#include "mixer/volume_value.h"
#include "mixer/newsource/sound_source_icon.h"
#include "theme/theme_manager.h"

namespace tandra {

MixerStrip::MixerStrip(CoreClient* client, const MixerChannel& channel, const Options& options,
                       QWidget* parent)
    : QFrame(parent),
      channel_(channel),
      strips_(options.orientation == 2),
      id_(channel.id),
      locked_(options.locked) {
    const bool strips = strips_;
    setObjectName(strips ? "MixerStrip" : "MixerRow");
    const Qt::Orientation along = strips ? Qt::Vertical : Qt::Horizontal;

    mute_ = new QToolButton(this);
    mute_->setObjectName("MixerMute");
    mute_->setAutoRaise(true);
    mute_->setCheckable(true);
    mute_->setChecked(channel.muted);
    mute_->setAccessibleName(tr("Mute %1").arg(channel.name));
    showMuteState(mute_, channel.muted);

    monitor_ = new MonitorButton(channel.id, channel.name, this);

    fader_ = new Fader(along, this);
    fader_->setValue(positionFromGain(channel.gainDb));
    fader_->setProperty("liveGain", channel.gainDb.toVariant());
    fader_->setAccessibleName(tr("Volume of %1").arg(channel.name));

    volume_ = new VolumeValue(strips ? 2 : 1, this);
    showFaderValue(channel.gainDb);
    if (locked_) {
        fader_->setEnabled(false);
        volume_->setEnabled(false);
        showFaderValue(channel.gainDb);
    }

    meter_ = new ChannelMeter(strips ? 2 : 1, this);
    peak_ = new QLabel(QString(QChar(0x2212)) + QChar(0x221E), this);
    peak_->setObjectName("MixerPeak");
    peak_->setToolTip(tr("Highest peak lately (dBFS); red when it clipped"));
    peak_->setProperty("clip", false);

    // In a strip the note has the strip's fixed width and no height while empty.
    status_ = strips ? new StripNote(96, this) : new QLabel(this);
    status_->setObjectName("MixerStatus");
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::RichText);
    status_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    status_->setMaximumWidth(strips ? 96 : 180);
    status_->hide();

    // The name fits its width, elided when it must be; at first, in a strip, to 75 pixels.
    auto* name = new FitLabel(this);
    name->setTexts({channel.name});
    if (strips) {
        name->setText(name->fontMetrics().elidedText(channel.name, Qt::ElideRight, 75));
    }
    name_ = name;
    // The same grip as the filter cards': strips side by side move left and right, rows up and
    // down, by dragging or with Alt and the arrows.
    handle_ = new DragHandle(this, strips ? Qt::Horizontal : Qt::Vertical, this);
    handle_->setAccessibleName(tr("Reorder %1").arg(channel.name));
    typeIcon_ = new QLabel(this);
    typeIcon_->setPixmap(
        ThemeManager::instance().icon(soundSourceIconName(channel.typeId)).pixmap(16, 16));
    name->setToolTip(channel.name);
    name->setMinimumWidth(strips ? 0 : 60);

    QString explanation;
    auto* caption = new QLabel(viewerRouteText(channel.routeObject, {}, &explanation), this);
    if (channel.route == QLatin1String("send")) {
        caption->setText(tr("in the %1 slider").arg(channel.sendName));
    }
    const bool offered = routeMixedWithOthers(channel.route);
    if (strips && !offered && channel.stem) {
        caption->setText(caption->text() + QStringLiteral(" · ") + tr("stem"));
    }
    caption->setObjectName("Caption");
    caption->setToolTip(explanation.isEmpty() ? caption->text()
                                              : caption->text() + "\n" + explanation);
    QToolButton* badge = makeVodBadge(client, channel.id, channel.route, channel.inVod,
                                      channel.sendName);
    badge->setParent(this);

    auto* moreButton = new QToolButton(this);
    moreButton->setIcon(ThemeManager::instance().icon(QStringLiteral("ellipsis")));
    moreButton->setAutoRaise(true);
    moreButton->setPopupMode(QToolButton::InstantPopup);
    moreButton->setToolTip(tr("More"));
    more_ = new QMenu(moreButton);
    moreButton->setMenu(more_);

    if (strips) {
        setFixedWidth(112);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(8, 2, 8, 6);
        box->setSpacing(6);
        box->addWidget(handle_, 0, Qt::AlignHCenter);
        auto* title = new QHBoxLayout;
        title->setSpacing(5);
        title->addWidget(typeIcon_);
        title->addWidget(name, 1);
        box->addLayout(title);
        box->addWidget(caption, 0, Qt::AlignHCenter);
        box->addWidget(badge, 0, Qt::AlignHCenter);
        box->addWidget(status_, 0, Qt::AlignHCenter);
        box->addWidget(peak_, 0, Qt::AlignHCenter);
        auto* levels = new QHBoxLayout;
        levels->setSpacing(6);
        levels->addStretch();
        levels->addWidget(meter_);
        levels->addWidget(fader_);
        levels->addStretch();
        box->addLayout(levels, 1);
        box->addWidget(volume_);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(0);
        buttons->addStretch();
        buttons->addWidget(mute_);
        buttons->addWidget(monitor_);
        buttons->addWidget(moreButton);
        buttons->addStretch();
        box->addLayout(buttons);
        return;
    }
    // A row: the left part folds its status note, the row folds its routing part (both by the
    // width they get).
    setObjectName("MixerChannel");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* leftPart = new MixerRowLeft(this);
    auto* left = new QVBoxLayout(leftPart);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(5);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(handle_);
    top->addWidget(typeIcon_);
    top->addWidget(name, 1);
    top->addWidget(status_);
    top->addWidget(peak_, 0, Qt::AlignRight | Qt::AlignVCenter);
    top->addSpacing(6);
    top->addWidget(volume_);
    left->addLayout(top);
    left->addWidget(meter_);
    left->addWidget(fader_);
    if (options.compact) {
        meter_->attachFader(fader_);
        fader_->hide();
    }
    auto* right = new QWidget(this);
    auto* routing = new QHBoxLayout(right);
    routing->setContentsMargins(0, 0, 0, 0);
    routing->setSpacing(10);
    auto* routeCaption = new FitLabel(right);
    routeCaption->setObjectName("Caption");
    routeCaption->setTexts({caption->text()});
    routeCaption->setToolTip(caption->toolTip());
    delete caption;
    routing->addWidget(routeCaption);
    badge->setParent(right);
    routing->addWidget(badge);
    if (offered) {
        auto* stem = new QCheckBox(tr("Stem"), right);
        stem->setChecked(channel.wantsStem);
        stem->setToolTip(
            tr("Record this source on its own for your editor (Cutter+). Viewers never hear "
               "stems."));
        connect(stem, &QCheckBox::toggled, this, &MixerStrip::stemChosen);
        routing->addWidget(stem);
    } else {
        auto* stem = new QLabel(channel.stem ? tr("stem") : QString(), right);
        stem->setObjectName("Caption");
        stem->setFixedWidth(34);
        routing->addWidget(stem);
    }
    auto* viewers = new VisibilityCombo(channel.visibility, right);
    connect(viewers, &QComboBox::currentIndexChanged, this,
            [this, viewers] { emit visibilityChosen(viewers->currentKey()); });
    routing->addWidget(viewers);
    moreButton->setParent(right);
    routing->addWidget(moreButton);
    outer->addWidget(
        new MixerRowWidget(leftPart, mute_, monitor_, right, routeCaption, viewers, this));
    leftPart->init(top, left, status_, peak_, volume_, 1);
}

void MixerStrip::addRoutingEntries(QMenu* menu) {
    if (!strips_) {
        return;
    }
    addForViewersMenu(menu, channel_.visibility,
                      [this](const QString& key) { emit visibilityChosen(key); });
    if (routeMixedWithOthers(channel_.route)) {
        QAction* stem = menu->addAction(tr("Cutter+ stem"));
        stem->setCheckable(true);
        stem->setChecked(channel_.wantsStem);
        connect(stem, &QAction::toggled, this, &MixerStrip::stemChosen);
    }
    menu->addSeparator();
}

void MixerStrip::showFaderValue(const QJsonValue& gain) {
    QString tip = tr("%1 · %2. Double-click for 0 dB.").arg(volumePercentText(gain), decibelText(gain));
    if (locked_) {
        tip += "\n" + tr("Volumes are locked (the mixer's menu).");
    }
    fader_->setToolTip(tip);
    volume_->setValue(gain);
}

QList<QWidget*> MixerStrip::grips() const { return {handle_, typeIcon_, name_}; }

void MixerStrip::showMuteState(QToolButton* button, bool muted) {
    button->setIcon(ThemeManager::instance().icon(
        muted ? QStringLiteral("volume-x") : QStringLiteral("volume-2"), muted));
    button->setToolTip(muted ? tr("Muted: click to unmute") : tr("Mute"));
}

}  // namespace tandra
