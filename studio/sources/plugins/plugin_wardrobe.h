#pragma once
// The avatars plug-in, whose section lays part of its schema out as a wardrobe: its id, and the
// summary line of what an avatar wears.

#include <QJsonObject>
#include <QString>

namespace tandra {

// The id under which the studio's makers publish their avatars plug-in; a type id that contains
// it gets the wardrobe layouts.
inline constexpr char avatarsPluginId[] = "com.dunmere.avatars";

bool isAvatarsType(const QString& typeId);

// "%1 clothing pieces · %2 layers%3" over a source's stored values: the garments with layers or a
// fabric other than "original", the layers of every garment, the changed fabrics.
QString wardrobeSummary(const QJsonObject& values);

}  // namespace tandra
