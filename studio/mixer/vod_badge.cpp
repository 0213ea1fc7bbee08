#include "mixer/vod_badge.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QToolButton>

#include "core/core_client.h"

namespace tandra {
namespace {

QString said(const char* text) { return QCoreApplication::translate("NewSourceAudio", text); }

}  // namespace

VodBadgeText vodBadgeText(const QString& route, bool inVod, const QString& sendName) {
    VodBadgeText badge;
    if (route == QLatin1String("not_sent")) {
        badge.kind = 2;
        badge.text = said("Not sent");
        badge.tooltip =
            said("Not sent: never leaves your computer, not heard by viewers, not in the VOD.") +
            "\n" + said("Choose who hears it under For viewers.");
        return badge;
    }
    badge.kind = inVod ? 0 : 1;
    badge.text = inVod ? said("In VOD") : said("Live only");
    badge.clickable = true;
    QString description;
    QString hint;
    if (route == QLatin1String("send")) {
        const QString name = sendName.isEmpty() ? said("send") : sendName;
        description =
            inVod ? said("In the “%1” send, Viewers + VOD: the send has a slider, and it is in the "
                         "VOD.")
                        .arg(name)
                  : said("In the “%1” send, Viewers, not in VOD: the send has a slider; it is left "
                         "out of the VOD.")
                        .arg(name);
        hint = inVod ? said("Click to leave the whole send out of the VOD.")
                     : said("Click to keep the whole send in the VOD.");
    } else {
        if (route == QLatin1String("no_slider")) {
            description = inVod ? said("No slider, in VOD: viewers hear it in the stream mix "
                                       "without their own slider; it is in the VOD.")
                                : said("No slider, not in VOD: viewers hear it without a slider; "
                                       "it is left out of the VOD.");
        } else {
            description = inVod ? said("Viewers + VOD: viewers get a slider for it, and it is in "
                                       "the VOD.")
                                : said("Viewers, not in VOD: viewers hear it and get a slider; it "
                                       "is left out of the VOD (music, DMCA).");
        }
        hint = inVod ? said("Click for Live only: viewers still hear it now, the VOD leaves it out.")
                     : said("Click to keep it in the VOD.");
    }
    badge.tooltip = description + "\n" + hint;
    return badge;
}

QString vodKindName(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("live");
        case 2:
            return QStringLiteral("local");
        default:
            return QStringLiteral("vod");
    }
}

QToolButton* makeVodBadge(CoreClient* client, const QString& sourceId, const QString& route,
                          bool inVod, const QString& sendName) {
    const VodBadgeText text = vodBadgeText(route, inVod, sendName);
    auto* badge = new QToolButton;
    badge->setObjectName("VodBadge");
    badge->setProperty("vod", vodKindName(text.kind));
    badge->setText(text.text);
    badge->setAccessibleName(text.text);
    badge->setToolTip(text.tooltip);
    badge->setAccessibleDescription(text.tooltip);
    badge->setAutoRaise(false);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!text.clickable) {
        badge->setFocusPolicy(Qt::NoFocus);
        return badge;
    }
    badge->setFocusPolicy(Qt::TabFocus);
    badge->setCursor(Qt::PointingHandCursor);
    QPointer<CoreClient> guarded(client);
    QObject::connect(badge, &QToolButton::clicked, badge, [guarded, sourceId, inVod] {
        if (!guarded) {
            return;
        }
        const QJsonArray commands = guarded->vodTracks(sourceId);
        if (commands.isEmpty()) {
            return;
        }
        guarded->transact(inVod ? said("Live only (not in VOD)") : said("In VOD"), commands);
    });
    return badge;
}

}  // namespace tandra
