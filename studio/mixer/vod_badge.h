#pragma once
// The small button beside a channel that tells whether its sound is kept in the VOD and flips it
// between "In VOD" and "Live only" on a click, through the commands the core answers.

#include <QString>

class QToolButton;

namespace tandra {

class CoreClient;

struct VodBadgeText {
    int kind = 0;  // 0 in VOD, 1 live only, 2 not sent
    QString text;
    QString tooltip;
    bool clickable = false;
};

// For a route value ("own_slider", "send", "no_slider", "other", "not_sent", or the new-source
// card's "slider"), whether the channel is in the VOD and the name of its send.
VodBadgeText vodBadgeText(const QString& route, bool inVod, const QString& sendName);
// "vod", "live" or "local": the badge's style hook.
QString vodKindName(int kind);
// An unparented badge; a click sends the core's flip of `sourceId` as one undoable batch.
QToolButton* makeVodBadge(CoreClient* client, const QString& sourceId, const QString& route,
                          bool inVod, const QString& sendName);

}  // namespace tandra
