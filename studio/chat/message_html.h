#pragma once
// A chat message's parts (text, styled runs, mentions, links, emotes) as rich text. Each emote is
// an image "tandra-emote:<n>", n its place in the picture key list handed back beside the text.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace tandra::chat {

// A picture's natural size as the core's picture store knows it (empty while it loads).
using PictureSize = std::function<QSize(const QString& address)>;

struct HtmlPictures {
    // The height of a normal emote in logical pixels.
    int baseHeight = 23;
    // Device pixels per logical pixel: which of an emote's scales is drawn.
    double ratio = 1.0;
    PictureSize naturalSize;
};

QString messageHtml(const QJsonObject& event, const HtmlPictures& pictures, QStringList& keys);
QString partsHtml(const QJsonArray& parts, const HtmlPictures& pictures, QStringList& keys);
// The emote's picture for that many device pixels: the first scale big enough, the last when
// none is, "url" without scales.
QString pickScale(const QJsonObject& emote, double devicePixels);
QColor eventAccentColor(const QJsonObject& event);
// Emotes whose code matches the typed text (exact, then prefix, then anywhere; shorter first).
QJsonArray rankEmotes(const QJsonArray& emotes, const QString& typed, int limit);
// HTML-escaped for a single-quoted attribute.
QString attributeEscaped(const QString& text);

}  // namespace tandra::chat
