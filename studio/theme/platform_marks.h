#pragma once
// The marks compiled into the studio (studio/resources): a picture per platform key, Orbisk's own
// mark as a shape to tint, and the emote services' logos.

#include <QString>

namespace tandra {

// ":/platforms/<key>.png", whether or not the key has a mark (QFile::exists tells).
QString platformMarkPath(const QString& key);
// ":/platforms/orbisk.svg".
QString orbiskMarkPath();
// ":/emote-services/7tv.svg" for "7tv" (its shapes fill="black", to recolour), else
// ":/emote-services/<service>.png".
QString emoteServiceMarkPath(const QString& service);

}  // namespace tandra
