#pragma once
// The gallery's version texts as its items write them: leniently read ("v1.2", "2.x", "1.0+7"),
// ordered by semantic-version precedence, and a release counted as a beta by its pre-release tag
// or a leading 0.

#include <QJsonObject>
#include <QString>

namespace tandra::gallery {

// -1, 0 or 1 as `a` is lower than, equal to or higher than `b`. Main parts that are not numbers
// count as 0 and a missing one as 0; a pre-release is below its release; pre-release identifiers
// compare as numbers when both are, a number below a word, words by code unit, fewer below more.
int compareVersions(const QString& a, const QString& b);
// A pre-release tag, or a first part that reads as the number 0.
bool isBetaVersion(const QString& text);

// The release's own "beta" flag or its version text's.
bool versionIsBeta(const QJsonObject& version);
// The first of the item's "versions" equal to the text; {} when none is.
QJsonObject findVersion(const QJsonObject& item, const QString& text);
// The text is a beta, or the item's release of that version says it is one.
bool isBetaOf(const QJsonObject& item, const QString& text);
// The release's "min_studio" is empty, the studio's version is unknown, or the studio is at least it.
bool studioSatisfies(const QJsonObject& version, const QString& studio);

}  // namespace tandra::gallery
