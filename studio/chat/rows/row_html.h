#pragma once
// One chat row's rich text: event lines (follows, subscriptions, redemptions, polls), system lines,
// announcements and chat messages with their reply line, time, platform mark, badges, role pills,
// name, pronouns and body.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "chat/message_html.h"

namespace tandra::chat {

struct RowHtmlContext {
    int fontPx = 13;
    bool showPlatforms = false;
    double ratio = 1.0;
    PictureSize naturalSize;
    // A badge picture that failed to load lately is left out.
    std::function<bool(const QString& address)> failedRecently;
};

QString rowHtml(const QJsonObject& event, const RowHtmlContext& context, QStringList& keys);

}  // namespace tandra::chat
