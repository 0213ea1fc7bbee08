// The new-source audio card: its queue, its two questions and where it sits.

#include "mixer/newsource/new_source_card.h"

#include <QButtonGroup>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "mixer/newsource/segmented_control.h"
#include "mixer/newsource/sound_source_icon.h"
#include "mixer/viewer_audio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

int dismissTime = 45000;

}  // namespace

NewSourceAudioCard::NewSourceAudioCard(CoreClient& client, QWidget* parent)
    : QFrame(parent), client_(client) {
    setObjectName(QStringLiteral("NewSourceCard"));
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    dismiss_ = new QTimer(this);
    dismiss_->setSingleShot(true);
    connect(dismiss_, &QTimer::timeout, this, &NewSourceAudioCard::dismissTimeout);
    follow_ = new QTimer(this);
    follow_->setInterval(400);
    connect(follow_, &QTimer::timeout, this, &NewSourceAudioCard::place);
    connect(&client_, &CoreClient::changed, this, &NewSourceAudioCard::followModel);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        close_->setIcon(ThemeManager::instance().icon(QStringLiteral("x")));
        updateView();
    });
    build();
}

void NewSourceAudioCard::setDismissMs(int ms) {
    dismissTime = ms;
}

int NewSourceAudioCard::dismissMs() {
    return dismissTime;
}

void NewSourceAudioCard::build() {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(14, 10, 10, 12);
    box->setSpacing(6);
    setFixedWidth(340);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    icon_ = new QLabel(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("PermissionTitle"));
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    more_ = new QLabel(this);
    more_->setObjectName(QStringLiteral("Caption"));
    more_->hide();
    close_ = new QToolButton(this);
    close_->setIcon(ThemeManager::instance().icon(QStringLiteral("x")));
    close_->setIconSize(QSize(14, 14));
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::TabFocus);
    close_->setToolTip(tr("Keep it as it is"));
    close_->setAccessibleName(tr("Keep it as it is"));
    connect(close_, &QToolButton::clicked, this, &NewSourceAudioCard::keep);
    header->addWidget(icon_);
    header->addWidget(title_, 1);
    header->addWidget(more_);
    header->addWidget(close_);
    box->addLayout(header);

    auto* intro = new QLabel(
        tr("Where its sound goes on Orbisk. You can change it any time in the mixer."), this);
    intro->setObjectName(QStringLiteral("Caption"));
    intro->setWordWrap(true);
    box->addWidget(intro);

    auto section = [this, box](const QString& text) {
        box->addSpacing(2);
        auto* label = new QLabel(text.toUpper(), this);
        label->setObjectName(QStringLiteral("SectionLabel"));
        box->addWidget(label);
    };
    section(tr("Who hears it?"));
    viewers_ = new QButtonGroup(this);
    box->addWidget(segmentedControl(
        viewers_,
        {{tr("Own slider"), tr("Viewers get a slider for it in their mixer.")},
         {tr("No slider"), tr("Viewers hear it in the stream mix without their own slider.")},
         {tr("Not sent"), tr("Never leaves your computer: not heard by viewers, not in the VOD.")}},
        tr("Who hears it")));
    section(tr("In your VOD?"));
    vod_ = new QButtonGroup(this);
    box->addWidget(segmentedControl(
        vod_,
        {{tr("In VOD"), tr("It's in the VOD.")},
         {tr("Live only"), tr("Viewers hear it live; it's left out of the VOD (music, DMCA).")}},
        tr("In your VOD")));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("Caption"));
    note_->setWordWrap(true);
    box->addWidget(note_);

    box->addSpacing(4);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    auto* stop = new QPushButton(tr("Don't ask for new sources"), this);
    stop->setObjectName(QStringLiteral("LinkButton"));
    stop->setFlat(true);
    stop->setAutoDefault(false);
    stop->setFocusPolicy(Qt::TabFocus);
    stop->setCursor(Qt::PointingHandCursor);
    stop->setToolTip(tr("Turn it back on in Settings › Ask about audio for new sources"));
    connect(stop, &QPushButton::clicked, this, [this] {
        QSettings settings;
        setAskNewSources(settings, false);
        emit stoppedAsking();
        stopAsking();
    });
    apply_ = new QPushButton(tr("Apply"), this);
    apply_->setProperty("variant", QStringLiteral("primary"));
    apply_->setAutoDefault(false);
    apply_->setFocusPolicy(Qt::TabFocus);
    connect(apply_, &QPushButton::clicked, this, &NewSourceAudioCard::apply);
    footer->addWidget(stop);
    footer->addStretch();
    footer->addWidget(apply_);
    box->addLayout(footer);

    connect(viewers_, &QButtonGroup::idClicked, this, [this](int id) {
        const QStringList& keys = newSourceViewerKeys();
        if (id >= 0 && id < keys.size()) {
            choose(keys.at(id), choice_.inVod);
        }
    });
    connect(vod_, &QButtonGroup::idClicked, this,
            [this](int id) { choose(choice_.viewers, id == 0); });
}

void NewSourceAudioCard::setAnchor(QWidget* anchor) {
    if (anchor_ != nullptr) {
        anchor_->removeEventFilter(this);
    }
    anchor_ = anchor;
    if (anchor_ != nullptr) {
        anchor_->installEventFilter(this);
    }
}

void NewSourceAudioCard::ask(const QStringList& sourceIds) {
    for (const QString& id : sourceIds) {
        if (id != current_ && !queue_.contains(id)) {
            queue_.append(id);
        }
    }
    if (current_.isEmpty()) {
        showNext();
    } else {
        updateView();
    }
}

void NewSourceAudioCard::stopAsking() {
    queue_.clear();
    if (!current_.isEmpty()) {
        finish();
    }
}

void NewSourceAudioCard::showNext() {
    current_.clear();
    while (!queue_.isEmpty()) {
        const QString id = queue_.takeFirst();
        const QJsonObject plan = client_.newSourcePlan(id);
        if (plan.value(QStringLiteral("source")).toString() != id) {
            continue;
        }
        current_ = id;
        plan_ = plan;
        choice_ = NewSourceChoice::fromCurrent(plan.value(QStringLiteral("current")).toObject());
        touched_ = false;
        updateView();
        adjustSize();
        place();
        raise();
        show();
        follow_->start();
        if (dismissTime > 0) {
            dismiss_->start(dismissTime);
        }
        emit asking(id);
        return;
    }
    finish();
}

void NewSourceAudioCard::finish() {
    current_.clear();
    plan_ = {};
    dismiss_->stop();
    follow_->stop();
    hide();
    emit asking(QString());
}

void NewSourceAudioCard::updateView() {
    if (current_.isEmpty()) {
        return;
    }
    icon_->setPixmap(
        ThemeManager::instance()
            .icon(soundSourceIconName(plan_.value(QStringLiteral("type_id")).toString()))
            .pixmap(18, 18, QIcon::Normal, QIcon::Off));
    const QString name = plan_.value(QStringLiteral("name")).toString();
    title_->setText(QFontMetrics(title_->font())
                        .elidedText(tr("New source: %1").arg(name), Qt::ElideRight, 230));
    title_->setToolTip(name);
    more_->setText(queue_.isEmpty() ? QString() : tr("%1 more").arg(queue_.size()));
    more_->setVisible(!queue_.isEmpty());

    const qsizetype index = std::max<qsizetype>(0, newSourceViewerKeys().indexOf(choice_.viewers));
    const bool notSent = choice_.viewers == QLatin1String("not_sent");
    const QString send = plan_.value(QStringLiteral("send")).toString();
    const bool sendless = send.isEmpty();
    for (QAbstractButton* button : viewers_->buttons()) {
        button->setEnabled(sendless);
    }
    if (QAbstractButton* button = viewers_->button(static_cast<int>(index))) {
        button->setChecked(true);
    }
    vod_->setExclusive(!notSent);
    for (QAbstractButton* button : vod_->buttons()) {
        button->setEnabled(!notSent && sendless);
        if (notSent) {
            button->setChecked(false);
        }
    }
    if (!notSent) {
        if (QAbstractButton* button = vod_->button(choice_.inVod ? 0 : 1)) {
            button->setChecked(true);
        }
    }
    for (QButtonGroup* group : {viewers_, vod_}) {
        for (QAbstractButton* button : group->buttons()) {
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->updateGeometry();
        }
    }

    if (sendless && notSent) {
        note_->setText(tr("Not sent, so it isn't in the VOD."));
    } else if (sendless) {
        const bool music = plan_.value(QStringLiteral("music")).toBool(false);
        note_->setText(music && !touched_ && !choice_.inVod
                           ? tr("Sounds like music, so it starts as Live only. Live only is for "
                                "music you can't keep in recordings.")
                           : tr("Live only is for music you can't keep in recordings."));
    } else {
        note_->setText(tr("The “%1” send sets this.").arg(send));
    }
    QAbstractButton* checked = viewers_->checkedButton();
    const QString vodWords = notSent         ? tr("not in the VOD")
                             : choice_.inVod ? tr("In VOD")
                                             : tr("Live only");
    apply_->setAccessibleDescription(
        tr("Apply %1 for %2")
            .arg(tr("%1, %2").arg(checked != nullptr ? checked->text() : QString(), vodWords),
                 name));
}

void NewSourceAudioCard::choose(const QString& viewers, bool inVod) {
    if (current_.isEmpty()) {
        return;
    }
    choice_ = {viewers, inVod};
    touched_ = true;
    dismiss_->stop();
    updateView();
}

void NewSourceAudioCard::apply() {
    if (current_.isEmpty()) {
        return;
    }
    const bool stem = plan_.value(QStringLiteral("current"))
                          .toObject()
                          .value(QStringLiteral("stem"))
                          .toBool(true);
    const QJsonArray routes{QJsonObject{{"source", current_},
                                        {"viewers", choice_.viewers},
                                        {"in_vod", choice_.inVod},
                                        {"stem", stem}}};
    const QJsonArray commands = viewerAudioCommands(client_, routes);
    const QString name = plan_.value(QStringLiteral("name")).toString();
    if (!commands.isEmpty()) {
        client_.transact(tr("Audio for %1").arg(name), commands);
    }
    showNext();
}

void NewSourceAudioCard::keep() {
    if (!current_.isEmpty()) {
        showNext();
    }
}

void NewSourceAudioCard::dismissTimeout() {
    if (touched_ || underMouse()) {
        return;
    }
    keep();
}

void NewSourceAudioCard::restartDismiss() {
    if (dismissTime > 0 && !current_.isEmpty() && !touched_) {
        dismiss_->start(dismissTime);
    }
}

void NewSourceAudioCard::enterEvent(QEnterEvent* event) {
    dismiss_->stop();
    QFrame::enterEvent(event);
}

void NewSourceAudioCard::leaveEvent(QEvent* event) {
    restartDismiss();
    QFrame::leaveEvent(event);
}

void NewSourceAudioCard::followModel() {
    if (current_.isEmpty()) {
        return;
    }
    const QJsonObject plan = client_.newSourcePlan(current_);
    if (plan.value(QStringLiteral("source")).toString() != current_) {
        finish();
        return;
    }
    plan_ = plan;
    if (!touched_) {
        choice_ = NewSourceChoice::fromCurrent(plan.value(QStringLiteral("current")).toObject());
    }
    updateView();
}

bool NewSourceAudioCard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched == parent() || watched == anchor_.data()) {
                place();
            }
            break;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

void NewSourceAudioCard::place() {
    QWidget* host = parentWidget();
    if (host == nullptr || current_.isEmpty()) {
        return;
    }
    resize(340, sizeHint().expandedTo(minimumSizeHint()).height());
    const int cardHeight = height();
    const int w = std::min(host->width() - 20, 340);
    int x = host->width() - w - 10;
    int y = host->height() - cardHeight - 10;
    if (anchor_ != nullptr && anchor_->isVisible() && anchor_->window() == host) {
        const QRect r(anchor_->mapTo(host, QPoint(0, 0)), anchor_->size());
        x = std::max(10, std::min(host->width() - w - 10, r.right() - w - 9));
        y = r.height() >= cardHeight + 72 ? r.bottom() - cardHeight - 9 : r.top() - cardHeight - 10;
        y = std::max(10, std::min(y, host->height() - cardHeight - 10));
    }
    if (pos() != QPoint(x, y)) {
        move(x, y);
    }
}

}  // namespace tandra
