#include "chat/message_html.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

#include "chat/chat_events.h"
#include "chat/chat_platforms.h"
#include "chat/rows/long_words.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

namespace {

bool blank(const QJsonObject& part) {
    return jsonText(part, QStringLiteral("t")) == QLatin1String("text") &&
           jsonText(part, QStringLiteral("text")).trimmed().isEmpty();
}

bool isEmote(const QJsonObject& part) {
    return jsonText(part, QStringLiteral("t")) == QLatin1String("emote");
}

}  // namespace

QString attributeEscaped(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

QString pickScale(const QJsonObject& emote, double devicePixels) {
    const QJsonArray scales = emote.value(QStringLiteral("scales")).toArray();
    if (scales.isEmpty()) {
        return jsonText(emote, QStringLiteral("url"));
    }
    for (int i = 0; i < scales.size(); ++i) {
        if (devicePixels <= 32.0 * std::pow(2.0, i)) {
            return scales.at(i).toString();
        }
    }
    return scales.last().toString();
}

QString messageHtml(const QJsonObject& event, const HtmlPictures& pictures, QStringList& keys) {
    const QJsonArray parts = event.value(QStringLiteral("parts")).toArray();
    if (parts.isEmpty()) {
        return wrappingHtml(jsonText(event, QStringLiteral("text")));
    }
    const QString accent =
        ThemeManager::instance().color(QStringLiteral("color.accent.strong")).name();
    int emotes = 0;
    bool emoteOnly = true;
    for (const QJsonValue& value : parts) {
        const QJsonObject part = value.toObject();
        emotes += isEmote(part) ? 1 : 0;
        emoteOnly = emoteOnly && (isEmote(part) || blank(part));
    }
    const bool big = QSettings().value(QStringLiteral("chat/bigEmoteOnly"), false).toBool();
    const int normal = big && emoteOnly ? pictures.baseHeight * 2 : pictures.baseHeight;
    const QString giant = jsonText(event.value(QStringLiteral("meta"))
                                       .toObject()
                                       .value(QStringLiteral("effect"))
                                       .toObject()
                                       .value(QStringLiteral("dock"))
                                       .toObject(),
                                   QStringLiteral("giant"));
    QString html;
    bool afterEmote = false;
    int emoteNumber = 0;
    for (const QJsonValue& value : parts) {
        const QJsonObject part = value.toObject();
        const QString tag = jsonText(part, QStringLiteral("t"));
        if (tag == QLatin1String("emote")) {
            const int number = emoteNumber++;
            const bool isGiant = (giant == QLatin1String("first2") && number < 2) ||
                                 (giant == QLatin1String("last") && number == emotes - 1);
            const int h = isGiant ? normal * 3 : normal;
            const QString address = pickScale(part, h * pictures.ratio);
            if (part.value(QStringLiteral("zero_width")).toBool() && afterEmote && !keys.isEmpty()) {
                QString& last = keys.last();
                if (!last.startsWith(QLatin1String("stack:"))) {
                    last.prepend(QStringLiteral("stack:"));
                }
                last += QLatin1Char('\n') + address;
                continue;
            }
            const QString code = jsonText(part, QStringLiteral("code"));
            const QString source = jsonText(part, QStringLiteral("source"));
            const QString title =
                source.isEmpty() ? code : QStringLiteral("%1  ·  %2").arg(code, source);
            int width = h;
            const QSize natural = pictures.naturalSize ? pictures.naturalSize(address) : QSize();
            if (natural.width() > 0 && natural.height() > 0) {
                width = int(std::lround(double(natural.width()) * h / natural.height()));
            }
            html += QStringLiteral("<img src='tandra-emote:%1' width='%2' height='%3' "
                                   "style='vertical-align: middle' title='%4'>")
                        .arg(keys.size())
                        .arg(width)
                        .arg(h)
                        .arg(attributeEscaped(title));
            keys.append(address);
            afterEmote = true;
            continue;
        }
        afterEmote = false;
        if (tag == QLatin1String("mention")) {
            html += QStringLiteral("<b style='color:%1'>@%2</b>")
                        .arg(accent, wrappingHtml(jsonText(part, QStringLiteral("login"))));
        } else if (tag == QLatin1String("link")) {
            html += QStringLiteral("<span style='color:%1'>%2</span>")
                        .arg(accent, wrappingHtml(jsonText(part, QStringLiteral("url"))));
        } else if (tag == QLatin1String("styled")) {
            html += QStringLiteral("<span style='%1%2'>%3</span>")
                        .arg(part.value(QStringLiteral("bold")).toBool()
                                 ? QStringLiteral("font-weight:600;")
                                 : QString(),
                             part.value(QStringLiteral("italic")).toBool()
                                 ? QStringLiteral("font-style:italic;")
                                 : QString(),
                             wrappingHtml(jsonText(part, QStringLiteral("text"))));
        } else {
            html += wrappingHtml(jsonText(part, QStringLiteral("text")));
        }
    }
    return html;
}

QString partsHtml(const QJsonArray& parts, const HtmlPictures& pictures, QStringList& keys) {
    return messageHtml(QJsonObject{{QStringLiteral("parts"), parts}}, pictures, keys);
}

QColor eventAccentColor(const QJsonObject& event) {
    const QColor accent(jsonText(event, QStringLiteral("accent")));
    return accent.isValid() ? accent : platformColor(jsonText(event, QStringLiteral("platform")));
}

QJsonArray rankEmotes(const QJsonArray& emotes, const QString& typed, int limit) {
    struct Ranked {
        int score;
        QJsonObject emote;
    };
    std::vector<Ranked> ranked;
    for (const QJsonValue& value : emotes) {
        const QJsonObject emote = value.toObject();
        const QString code = jsonText(emote, QStringLiteral("code"));
        int score = 0;
        if (code.compare(typed, Qt::CaseInsensitive) == 0) {
            score = 0;
        } else if (code.startsWith(typed, Qt::CaseInsensitive)) {
            score = 1000;
        } else if (code.contains(typed, Qt::CaseInsensitive)) {
            score = 2000;
        } else {
            continue;
        }
        ranked.push_back({score + int(code.size()), emote});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.score < b.score; });
    QJsonArray best;
    for (const Ranked& r : ranked) {
        if (best.size() >= limit) {
            break;
        }
        best.append(r.emote);
    }
    return best;
}

}  // namespace tandra::chat
