#include "chat/rows/row_html.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "chat/chat_events.h"
#include "chat/chat_platforms.h"
#include "chat/readable_color.h"
#include "chat/rows/card_design.h"
#include "chat/rows/long_words.h"
#include "chat/rows/picture_strip.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

QString themeColour(const char* token) {
    return ThemeManager::instance().color(QString::fromLatin1(token)).name();
}

QString alphaName(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour.name(QColor::HexArgb);
}

QString image(int index, double width, double height) {
    return QStringLiteral("<img src='tandra-emote:%1' width='%2' height='%3' "
                          "style='vertical-align: middle'>")
        .arg(index)
        .arg(width)
        .arg(height);
}

HtmlPictures bodyPictures(const RowHtmlContext& context) {
    return {int(std::lround(context.fontPx * 1.75)), context.ratio, context.naturalSize};
}

QString eventRow(const QJsonObject& event, const RowHtmlContext& context, QStringList& keys) {
    const QString secondary = themeColour("color.text.secondary");
    const int px = context.fontPx;
    QString html;
    const CardDesign design = readCardDesign(event);
    const QString art = jsonText(event, QStringLiteral("art"));
    const QString avatar =
        jsonText(event.value(QStringLiteral("author")).toObject(), QStringLiteral("avatar"));
    if (!design.iconUrl.isEmpty()) {
        const long side = std::lround(px * 1.5);
        html += image(int(keys.size()), side, side) + QLatin1Char(' ');
        keys.append(design.iconUrl);
    } else if (!design.emoji.isEmpty()) {
        html += design.emoji.toHtmlEscaped() + QLatin1Char(' ');
    } else if (!art.isEmpty()) {
        const long side = std::lround(px * 1.5);
        html += image(int(keys.size()), side, side) + QLatin1Char(' ');
        keys.append(art);
    } else if (!avatar.isEmpty()) {
        const long side = std::lround(px * 1.4);
        html += image(int(keys.size()), side, side) + QLatin1Char(' ');
        keys.append(QStringLiteral("round:") + avatar);
    }
    html += QStringLiteral("<b>%1</b>").arg(wrappingHtml(eventText(event)));
    const QString kind = messageKind(event);
    const QString title = jsonText(event, QStringLiteral("title"));
    const QString amount =
        jsonText(event.value(QStringLiteral("amount")).toObject(), QStringLiteral("display"));
    const bool titled = kind == QLatin1String("redemption") || kind == QLatin1String("card") ||
                        (kind == QLatin1String("support") && !title.isEmpty());
    if (titled && !amount.isEmpty()) {
        html += QStringLiteral(" <span style='color:%1'>· %2</span>")
                    .arg(design.valid ? alphaName(design.textColor, 0.75) : secondary,
                         amount.toHtmlEscaped());
    }
    const QJsonArray options = event.value(QStringLiteral("meta"))
                                   .toObject()
                                   .value(QStringLiteral("options"))
                                   .toArray();
    if (!options.isEmpty()) {
        const QString bar = platformColor(jsonText(event, QStringLiteral("platform"))).name();
        const QString rest =
            alphaName(ThemeManager::instance().color(QStringLiteral("color.text.secondary")), 0.25);
        for (const QJsonValue& value : options) {
            const QJsonObject option = value.toObject();
            const double percent =
                std::clamp(option.value(QStringLiteral("percent")).toDouble(0), 0.0, 100.0);
            const int rounded = int(std::floor(percent + 0.5));
            const int count = option.value(QStringLiteral("count")).toInt();
            const QString counted = jsonText(option, QStringLiteral("unit")) ==
                                            QLatin1String("points")
                                        ? QObject::tr("%1 points").arg(count)
                                        : QObject::tr("%1").arg(count);
            html += QStringLiteral("<br>%1%2 <span style='color:%3'>· %4% · %5</span>")
                        .arg(option.value(QStringLiteral("won")).toBool() ? QStringLiteral("✓ ")
                                                                           : QString(),
                             jsonText(option, QStringLiteral("label")).toHtmlEscaped(), secondary)
                        .arg(rounded)
                        .arg(counted);
            const int filled = std::max(1, rounded);
            const QString remainder =
                filled > 99 ? QString()
                            : QStringLiteral("<td width='%1%' bgcolor='%2'>&nbsp;</td>")
                                  .arg(100 - filled)
                                  .arg(rest);
            html += QStringLiteral("<table width='100%' cellspacing='0' cellpadding='0' "
                                   "style='margin-top:3px; font-size:3px'><tr><td width='%1%' "
                                   "bgcolor='%2'>&nbsp;</td>%3</tr></table>")
                        .arg(filled)
                        .arg(bar, remainder);
        }
    } else if (!jsonText(event, QStringLiteral("text")).isEmpty()) {
        html += QStringLiteral("<br>") + messageHtml(event, bodyPictures(context), keys);
    }
    return html;
}

QString announcementRow(const QJsonObject& event, const RowHtmlContext& context,
                        QStringList& keys) {
    const QString secondary = themeColour("color.text.secondary");
    const QString platform = jsonText(event, QStringLiteral("platform"));
    QString html;
    const QString icon = platformIconPath(platform);
    if (context.showPlatforms && !icon.isEmpty()) {
        const PictureStrip strip = pictureStripKey(context.fontPx, {icon});
        html += image(int(keys.size()), strip.width, strip.height);
        keys.append(strip.key);
    }
    const QColor surface = ThemeManager::instance().color(QStringLiteral("color.surface"));
    const QColor accent(jsonText(event, QStringLiteral("accent")));
    html += QStringLiteral("<span style='font-size:%1px'><b style='color:%2'>%3</b>")
                .arg(std::max(9L, std::lround(context.fontPx * 11.0 / 14.0)))
                .arg(readableColor(accent.isValid() ? accent : platformColor(platform), surface)
                         .name(),
                     QObject::tr("ANNOUNCEMENT"));
    QString sender = jsonText(event.value(QStringLiteral("meta"))
                                  .toObject()
                                  .value(QStringLiteral("announcement"))
                                  .toObject(),
                              QStringLiteral("sender"))
                         .trimmed();
    if (sender.isEmpty()) {
        sender = displayName(event);
    }
    if (!sender.isEmpty()) {
        html += QStringLiteral(" <span style='color:%1'>· %2</span>")
                    .arg(secondary, sender.toHtmlEscaped());
    }
    html += QStringLiteral("</span><br>");
    if (isDeleted(event)) {
        html += QStringLiteral("<i style='color:%1'>%2</i>")
                    .arg(secondary, QObject::tr("message deleted"));
    } else {
        html += messageHtml(event, bodyPictures(context), keys);
    }
    return html;
}

QString chatRow(const QJsonObject& event, const RowHtmlContext& context, QStringList& keys) {
    const QString secondary = themeColour("color.text.secondary");
    const QColor surface = ThemeManager::instance().color(QStringLiteral("color.surface"));
    const QString platform = jsonText(event, QStringLiteral("platform"));
    const QJsonObject author = event.value(QStringLiteral("author")).toObject();
    const QJsonObject meta = event.value(QStringLiteral("meta")).toObject();
    const int px = context.fontPx;
    QString html;
    const QJsonObject shared = meta.value(QStringLiteral("shared_from")).toObject();
    const QString channel = jsonText(shared, QStringLiteral("channel")).trimmed();
    if (!channel.isEmpty()) {
        const QString owner = channel.endsWith(QLatin1Char('s'), Qt::CaseInsensitive)
                                  ? channel + QLatin1Char('\'')
                                  : channel + QStringLiteral("'s");
        const QColor accent(jsonText(shared, QStringLiteral("accent")));
        html += QStringLiteral("<span style='color:%1'>%2</span><br>")
                    .arg(accent.isValid() ? readableColor(accent, surface).name() : secondary,
                         QObject::tr("in %1 chat").arg(owner).toHtmlEscaped());
    }
    const QJsonObject reply = event.value(QStringLiteral("reply_to")).toObject();
    if (!reply.isEmpty()) {
        html += QStringLiteral("<span style='color:%1'>↳ @%2: %3</span><br>")
                    .arg(secondary, jsonText(reply, QStringLiteral("author")).toHtmlEscaped(),
                         wrappingHtml(jsonText(reply, QStringLiteral("excerpt"))));
    }
    if (QSettings().value(QStringLiteral("chat/times"), false).toBool()) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(
            qint64(event.value(QStringLiteral("ts")).toDouble()));
        html += QStringLiteral("<span style='color:%1'>%2</span> ")
                    .arg(secondary, at.toString(QStringLiteral("H:mm")));
    }
    QStringList items;
    if (context.showPlatforms) {
        const QString icon = platformIconPath(platform);
        if (icon.isEmpty()) {
            html += QStringLiteral("<span style='color:%1'>●</span> ")
                        .arg(platformColor(platform).name());
        } else {
            items.append(icon);
        }
    }
    QSet<QString> shownBadges;
    QStringList rotating;
    QStringList titles;
    for (const QJsonValue& value : author.value(QStringLiteral("badges")).toArray()) {
        const QJsonObject badge = value.toObject();
        const QString picture = jsonText(badge, QStringLiteral("image"));
        if (picture.isEmpty() || (context.failedRecently && context.failedRecently(picture))) {
            continue;
        }
        shownBadges.insert(jsonText(badge, QStringLiteral("id")));
        if (badge.value(QStringLiteral("rotates")).toBool()) {
            rotating.append(picture);
        } else {
            items.append(picture);
        }
        titles.append(jsonText(badge, QStringLiteral("label")));
    }
    if (rotating.size() == 1) {
        items.append(rotating.first());
    } else if (rotating.size() > 1) {
        items.append(QStringLiteral("rot:") + rotating.join(QLatin1Char('\t')));
    }
    const bool strip = !items.isEmpty();
    if (strip) {
        const PictureStrip made = pictureStripKey(px, items);
        html += QStringLiteral("<img src='tandra-emote:%1' width='%2' height='%3' "
                               "style='vertical-align: middle' title='%4'>")
                    .arg(keys.size())
                    .arg(made.width)
                    .arg(made.height)
                    .arg(attributeEscaped(titles.join(QStringLiteral(" · "))));
        keys.append(made.key);
    }
    const QJsonObject roles = author.value(QStringLiteral("roles")).toObject();
    struct Pill {
        const char* role;
        QString label;
        QStringList badgeIds;
    };
    const Pill pills[] = {
        {"broadcaster", QObject::tr("HOST"), {QStringLiteral("broadcaster")}},
        {"moderator", QObject::tr("MOD"), {QStringLiteral("moderator")}},
        {"vip", QObject::tr("VIP"), {QStringLiteral("vip")}},
        {"subscriber", QObject::tr("SUB"), {QStringLiteral("subscriber"), QStringLiteral("founder")}},
    };
    const bool pillless = platform == QLatin1String("orbisk") || platform == QLatin1String("kick");
    bool firstPill = true;
    for (const Pill& pill : pills) {
        const QString role = QString::fromLatin1(pill.role);
        const bool badged = std::any_of(pill.badgeIds.begin(), pill.badgeIds.end(),
                                        [&](const QString& id) { return shownBadges.contains(id); });
        if (pillless || badged || !roles.value(role).toBool() ||
            (role == QLatin1String("subscriber") &&
             roles.value(QStringLiteral("broadcaster")).toBool())) {
            continue;
        }
        if (firstPill && strip) {
            html += QLatin1Char(' ');
        }
        firstPill = false;
        html += QStringLiteral("<span style='background-color:%1;color:%2;font-size:%3px'>"
                               "&nbsp;%4&nbsp;</span> ")
                    .arg(themeColour("color.surface.raised"), secondary)
                    .arg(std::max(9, px - 3))
                    .arg(pill.label);
    }
    if (event.value(QStringLiteral("flags")).toObject().value(QStringLiteral("first_message")).toBool()) {
        html += QStringLiteral("<span style='color:%1'>%2</span> ")
                    .arg(themeColour("color.accent.strong"), QObject::tr("First message ·"));
    }
    html += QStringLiteral("<b style='color:%1'>%2</b>")
                .arg(readableColor(QColor(jsonText(author, QStringLiteral("color"))), surface).name(),
                     displayName(event).toHtmlEscaped());
    const QString pronouns = jsonText(author, QStringLiteral("pronouns"));
    if (!pronouns.isEmpty()) {
        html += QStringLiteral(" <span style='color:%1'>(%2)</span>")
                    .arg(secondary, pronouns.toHtmlEscaped());
    }
    if (isDeleted(event)) {
        html += QStringLiteral(" <i style='color:%1'>%2</i>")
                    .arg(secondary, QObject::tr("message deleted"));
        return html;
    }
    html += QStringLiteral("<span style='color:%1'>:</span> %2")
                .arg(secondary, messageHtml(event, bodyPictures(context), keys));
    if (event.value(QStringLiteral("flags")).toObject().value(QStringLiteral("edited")).toBool()) {
        html += QStringLiteral(" <span style='color:%1'>%2</span>")
                    .arg(secondary, QObject::tr("(edited)"));
    }
    return html;
}

}  // namespace

QString rowHtml(const QJsonObject& event, const RowHtmlContext& context, QStringList& keys) {
    const QString kind = messageKind(event);
    if (isEventMessage(event)) {
        return eventRow(event, context, keys);
    }
    if (kind == QLatin1String("system")) {
        return QStringLiteral("<i style='color:%1'>%2</i>")
            .arg(themeColour("color.text.secondary"),
                 wrappingHtml(jsonText(event, QStringLiteral("text"))));
    }
    if (kind == QLatin1String("announcement")) {
        return announcementRow(event, context, keys);
    }
    return chatRow(event, context, keys);
}

}  // namespace tandra::chat
