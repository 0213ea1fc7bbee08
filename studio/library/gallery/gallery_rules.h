#pragma once
// What the gallery dialog decides for an item of the signed index, from the index itself, what is
// installed here and the running studio's version: the release offered and the one described,
// the oldest studio a blocked release needs, whether a theme or plug-in is installed, in use, out
// of date or withdrawn, and what the item's main button does. Nothing is cached: every page asks
// again.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra::gallery {

// Everything the rules read besides the item.
struct GalleryFacts {
    QJsonObject index;
    QHash<QString, QString> installedPlugins;  // plug-in id → installed version
    bool showBetas = false;
    QString studio;                            // the running studio's version
    QHash<QString, QString> themes;            // theme id → file path (":/" for a built-in one)
    QString themeInUse;
    QHash<QString, QJsonObject> records;       // item id → its "gallery/installed/<id>" record
};

enum class GalleryItemState {
    BuiltIn = 0,
    InUse = 1,
    ThemeAvailable = 2,
    ThemeInstalled = 3,
    ThemeUpdate = 4,
    Withdrawn = 5,
    PluginAvailable = 6,
    PluginUpdate = 7,
    PluginInstalled = 8,
    OtherAvailable = 9,
    Unavailable = 10,
};

// The index of the first fitting release (the first fitting finished one without betas); -1 none.
int firstUsableVersion(const QJsonObject& item, const QString& studio, bool includeBetas);
// The newest fitting release above the installed one (a finished one only, unless the installed
// one is a beta); -1 for none or an empty installed text.
int updateVersion(const QJsonObject& item, const QString& installedText, const QString& studio);

bool isPluginCategory(const QString& category);
// The version installed here; empty when the item is not installed (built-in themes, overlays and
// presets never are).
QString installedVersion(const GalleryFacts& facts, const QJsonObject& item);
// The release install and update use; -1 none. Without an installed version and with betas off,
// an item whose only fitting release is a beta still offers it.
int chosenVersion(const GalleryFacts& facts, const QJsonObject& item);
// The release cards and the item page describe.
QJsonObject shownVersion(const GalleryFacts& facts, const QJsonObject& item);
// The lowest studio version that would unlock a release this one can't use; empty when none.
QString minStudioNeeded(const QJsonObject& item, const QString& studio, bool includeBetas,
                        const QString& installedText);
// "Needs Tandra Studio %1 or later" for an item not installed with nothing offered; else empty.
QString needsNewerStudioNote(const GalleryFacts& facts, const QJsonObject& item);

// The record's theme, else the item's.
QString themeIdOf(const QJsonObject& item, const QJsonObject& record);
bool themeClaimedElsewhere(const QString& itemId, const QString& themeId, const QHash<QString, QJsonObject>& records);
bool isThemeInstalled(const QJsonObject& item, const QHash<QString, QString>& themes,
                      const QHash<QString, QJsonObject>& records);
// The first withdrawal matching the installed copy (by checksum, or by id and version); {} none.
QJsonObject revocationFor(const GalleryFacts& facts, const QJsonObject& item);

GalleryItemState itemState(const GalleryFacts& facts, const QJsonObject& item);

// What the item's main button does.
struct PrimaryAction {
    enum class Kind { Nothing, ApplyTheme, Install, Remove };
    Kind kind = Kind::Nothing;
    QString themeId;  // for ApplyTheme
};
PrimaryAction primaryAction(const GalleryFacts& facts, const QString& id);

// Plug-in id → the version it can update to; betas play no part beyond the installed one's.
QHash<QString, QString> pluginUpdates(const QJsonObject& index, const QHash<QString, QString>& installed,
                                      const QString& studio);
// The plug-in manager's {"op":"list"} answer read into id → version (a later id replaces an earlier).
QHash<QString, QString> installedPluginVersions(const std::function<QJsonObject(const QJsonObject&)>& request);

// The "Plugins" navigation entry with its update count, and its tooltip.
QString pluginsLabel(int updates);
QString pluginsTooltip(int updates);

}  // namespace tandra::gallery
