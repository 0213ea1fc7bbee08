#include "mixer/transitions_channel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "mixer/viewer_routes.h"
#include "mixer/visibility_combo.h"
#include "mixer/vod_badge.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QString said(const char* text) { return QCoreApplication::translate("MixerPanel", text); }

QLabel* iconLabel(const QString& name, QWidget* parent, QIcon::Mode mode = QIcon::Normal) {
    auto* label = new QLabel(parent);
    label->setPixmap(ThemeManager::instance().icon(name).pixmap(16, 16, mode));
    return label;
}

}  // namespace

QWidget* makeTransitionsChannel(CoreClient* client, const MixerChannel& channel, bool strips,
                                std::function<void(const QString&)> chosen) {
    QString explanation;
    const QString caption = viewerRouteText(channel.routeObject, {}, &explanation);
    QToolButton* badge = makeVodBadge(client, channel.id, channel.route, channel.inVod, {});
    if (strips) {
        auto* frame = new QFrame;
        frame->setObjectName("MixerStrip");
        frame->setFixedWidth(112);
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(8, 8, 8, 8);
        box->addWidget(iconLabel(QStringLiteral("film"), frame), 0, Qt::AlignHCenter);
        auto* name = new QLabel(said("Transitions"), frame);
        name->setToolTip(said("Stinger sounds"));
        box->addWidget(name, 0, Qt::AlignHCenter);
        auto* note = new QLabel(caption, frame);
        note->setObjectName("Caption");
        note->setToolTip(explanation);
        note->setWordWrap(true);
        note->setMaximumWidth(96);
        box->addWidget(note, 0, Qt::AlignHCenter);
        badge->setParent(frame);
        box->addWidget(badge, 0, Qt::AlignHCenter);
        box->addStretch();
        auto* more = new QToolButton(frame);
        more->setIcon(ThemeManager::instance().icon(QStringLiteral("ellipsis")));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setToolTip(said("More"));
        auto* menu = new QMenu(more);
        addForViewersMenu(menu, channel.visibility, chosen);
        more->setMenu(menu);
        box->addWidget(more, 0, Qt::AlignHCenter);
        return frame;
    }
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(6, 2, 4, 2);
    box->setSpacing(8);
    box->addWidget(iconLabel(QStringLiteral("film"), row));
    auto* name = new QLabel(said("Transitions (stinger sounds)"), row);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->addWidget(name, 1);
    auto* note = new QLabel(caption, row);
    note->setObjectName("Caption");
    note->setToolTip(explanation);
    box->addWidget(note);
    badge->setParent(row);
    box->addWidget(badge);
    auto* viewers = new VisibilityCombo(channel.visibility, row);
    QObject::connect(viewers, &QComboBox::activated, row,
                     [viewers, chosen] { chosen(viewers->currentKey()); });
    box->addWidget(viewers);
    box->addSpacing(28);
    return row;
}

QWidget* makeNoAudioRow(const QJsonObject& source, std::function<void()> hasAudio) {
    auto* row = new QWidget;
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(6, 2, 4, 2);
    box->setSpacing(8);
    const bool marked =
        source.value("audio_presence").toObject().value("kind").toString() == "marked_silent";
    auto* name = new QLabel(source.value("name").toString(), row);
    name->setObjectName("Caption");
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    box->addWidget(name, 1);
    auto* why = new QLabel(marked ? said("marked no audio") : said("no audio track found"), row);
    why->setObjectName("Caption");
    box->addWidget(why);
    if (marked) {
        auto* back = new QToolButton(row);
        back->setText(said("Has audio"));
        back->setToolTip(said("Put it back on the mixer"));
        QObject::connect(back, &QToolButton::clicked, row, [hasAudio] { hasAudio(); });
        box->addWidget(back);
    }
    return row;
}

}  // namespace tandra
