#include "library/gallery/gallery_rules.h"

#include <QCoreApplication>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_versions.h"

namespace tandra::gallery {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("GalleryDialog", text);
}

QJsonArray versionsOf(const QJsonObject& item) {
    return item.value("versions").toArray();
}

QString versionText(const QJsonValue& version) {
    return version.toObject().value("version").toString();
}

}  // namespace

int firstUsableVersion(const QJsonObject& item, const QString& studio, bool includeBetas) {
    const QJsonArray versions = versionsOf(item);
    for (int i = 0; i < versions.size(); ++i) {
        const QJsonObject version = versions.at(i).toObject();
        if (studioSatisfies(version, studio) && (includeBetas || !versionIsBeta(version))) {
            return i;
        }
    }
    return -1;
}

int updateVersion(const QJsonObject& item, const QString& installedText, const QString& studio) {
    if (installedText.isEmpty()) {
        return -1;
    }
    const bool betaOk = isBetaOf(item, installedText);
    const QJsonArray versions = versionsOf(item);
    for (int i = 0; i < versions.size(); ++i) {
        const QJsonObject version = versions.at(i).toObject();
        const QString text = version.value("version").toString();
        if (text.isEmpty() || compareVersions(text, installedText) <= 0) {
            return -1;
        }
        if (studioSatisfies(version, studio) && (betaOk || !versionIsBeta(version))) {
            return i;
        }
    }
    return -1;
}

bool isPluginCategory(const QString& category) {
    return category == QLatin1String("plugins") || category == QLatin1String("extensions");
}

QString installedVersion(const GalleryFacts& facts, const QJsonObject& item) {
    const QString id = item.value("id").toString();
    if (isPluginCategory(item.value("category").toString())) {
        return facts.installedPlugins.value(id);
    }
    const QJsonObject theme = item.value("theme").toObject();
    if (!theme.isEmpty() && !theme.value("built_in").toBool() && isThemeInstalled(item, facts.themes, facts.records)) {
        return facts.records.value(id).value("version").toString();
    }
    return {};
}

int chosenVersion(const GalleryFacts& facts, const QJsonObject& item) {
    const QString installed = installedVersion(facts, item);
    if (!installed.isEmpty()) {
        return updateVersion(item, installed, facts.studio);
    }
    int chosen = firstUsableVersion(item, facts.studio, facts.showBetas);
    if (chosen < 0 && !facts.showBetas) {
        chosen = firstUsableVersion(item, facts.studio, true);
    }
    return chosen;
}

QJsonObject shownVersion(const GalleryFacts& facts, const QJsonObject& item) {
    const int chosen = chosenVersion(facts, item);
    const QJsonArray versions = versionsOf(item);
    if (chosen >= 0) {
        return versions.at(chosen).toObject();
    }
    const QString installed = installedVersion(facts, item);
    if (installed.isEmpty()) {
        return versions.isEmpty() ? QJsonObject() : versions.first().toObject();
    }
    const QJsonObject listed = findVersion(item, installed);
    return listed.isEmpty() ? QJsonObject{{"version", installed}} : listed;
}

QString minStudioNeeded(const QJsonObject& item, const QString& studio, bool includeBetas,
                        const QString& installedText) {
    const bool installedBeta = !installedText.isEmpty() && isBetaOf(item, installedText);
    QString lowest;
    for (const QJsonValue& value : versionsOf(item)) {
        const QJsonObject version = value.toObject();
        const QString text = version.value("version").toString();
        if (!installedText.isEmpty()) {
            if (text.isEmpty() || compareVersions(text, installedText) <= 0 ||
                (versionIsBeta(version) && !installedBeta)) {
                continue;
            }
        } else if (!includeBetas && versionIsBeta(version)) {
            continue;
        }
        const QString needed = version.value("min_studio").toString().trimmed();
        if (needed.isEmpty() || studio.trimmed().isEmpty() || compareVersions(studio, needed) >= 0) {
            continue;
        }
        if (lowest.isEmpty() || compareVersions(needed, lowest) < 0) {
            lowest = needed;
        }
    }
    return lowest;
}

QString needsNewerStudioNote(const GalleryFacts& facts, const QJsonObject& item) {
    if (item.value("theme").toObject().value("built_in").toBool()) {
        return {};
    }
    if (!installedVersion(facts, item).isEmpty() || chosenVersion(facts, item) >= 0) {
        return {};
    }
    QString needed = minStudioNeeded(item, facts.studio, facts.showBetas, {});
    if (needed.isEmpty()) {
        needed = minStudioNeeded(item, facts.studio, true, {});
    }
    return needed.isEmpty() ? QString() : tr("Needs Tandra Studio %1 or later").arg(needed);
}

QString themeIdOf(const QJsonObject& item, const QJsonObject& record) {
    const QString recorded = record.value("theme").toString();
    return recorded.isEmpty() ? item.value("theme").toObject().value("id").toString() : recorded;
}

bool themeClaimedElsewhere(const QString& itemId, const QString& themeId, const QHash<QString, QJsonObject>& records) {
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (it.key() != itemId && it.value().value("theme").toString() == themeId) {
            return true;
        }
    }
    return false;
}

bool isThemeInstalled(const QJsonObject& item, const QHash<QString, QString>& themes,
                      const QHash<QString, QJsonObject>& records) {
    const QString id = item.value("id").toString();
    const QJsonObject record = records.value(id);
    const QString theme = themeIdOf(item, record);
    if (theme.isEmpty() || !themes.contains(theme) || themes.value(theme).startsWith(QLatin1String(":/"))) {
        return false;
    }
    return !(record.value("theme").toString().isEmpty() && themeClaimedElsewhere(id, theme, records));
}

QJsonObject revocationFor(const GalleryFacts& facts, const QJsonObject& item) {
    const QString id = item.value("id").toString();
    const QJsonObject record = facts.records.value(id);
    const QString version = record.value("version").toString();
    const QString checksum = record.value("sha256").toString();
    for (const QJsonValue& value : facts.index.value("revoked").toArray()) {
        const QJsonObject entry = value.toObject();
        if (!checksum.isEmpty() && entry.value("sha256").toArray().contains(checksum)) {
            return entry;
        }
        const QJsonArray versions = entry.value("versions").toArray();
        if (entry.value("id").toString() == id &&
            (versions.isEmpty() || (!version.isEmpty() && versions.contains(version)))) {
            return entry;
        }
    }
    return {};
}

GalleryItemState itemState(const GalleryFacts& facts, const QJsonObject& item) {
    using enum GalleryItemState;
    const QString id = item.value("id").toString();
    const QString category = item.value("category").toString();
    if (isPluginCategory(category)) {
        const bool installed = !facts.installedPlugins.value(id).isEmpty();
        const bool offered = chosenVersion(facts, item) >= 0;
        return installed ? (offered ? PluginUpdate : PluginInstalled) : (offered ? PluginAvailable : Unavailable);
    }
    if (category != QLatin1String("themes")) {
        return chosenVersion(facts, item) >= 0 ? OtherAvailable : Unavailable;
    }
    const QJsonObject theme = item.value("theme").toObject();
    const QJsonObject record = facts.records.value(id);
    const bool builtIn = theme.value("built_in").toBool();
    const QString themeId = builtIn ? theme.value("id").toString() : themeIdOf(item, record);
    const bool inUse = themeId == facts.themeInUse;
    if (builtIn) {
        return inUse ? InUse : BuiltIn;
    }
    if (isThemeInstalled(item, facts.themes, facts.records)) {
        if (!record.isEmpty() && !revocationFor(facts, item).isEmpty()) {
            return Withdrawn;
        }
        if (!record.isEmpty() && chosenVersion(facts, item) >= 0) {
            return ThemeUpdate;
        }
        return inUse ? InUse : ThemeInstalled;
    }
    return chosenVersion(facts, item) >= 0 ? ThemeAvailable : Unavailable;
}

PrimaryAction primaryAction(const GalleryFacts& facts, const QString& id) {
    using enum GalleryItemState;
    const QJsonObject item = itemById(facts.index, id);
    switch (itemState(facts, item)) {
    case BuiltIn:
    case ThemeInstalled: {
        const QJsonObject theme = item.value("theme").toObject();
        const QString themeId =
            theme.value("built_in").toBool() ? theme.value("id").toString() : themeIdOf(item, facts.records.value(id));
        return {PrimaryAction::Kind::ApplyTheme, themeId};
    }
    case Withdrawn:
        return {PrimaryAction::Kind::Remove, {}};
    case ThemeAvailable:
    case ThemeUpdate:
    case PluginAvailable:
    case PluginUpdate:
    case OtherAvailable:
        return {PrimaryAction::Kind::Install, {}};
    case InUse:
    case PluginInstalled:
    case Unavailable:
        break;
    }
    return {};
}

QHash<QString, QString> pluginUpdates(const QJsonObject& index, const QHash<QString, QString>& installed,
                                      const QString& studio) {
    QHash<QString, QString> updates;
    for (const QJsonValue& value : index.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        if (!isPluginCategory(item.value("category").toString())) {
            continue;
        }
        const QString id = item.value("id").toString();
        const int update = updateVersion(item, installed.value(id), studio);
        if (update >= 0) {
            updates.insert(id, versionText(versionsOf(item).at(update)));
        }
    }
    return updates;
}

QHash<QString, QString> installedPluginVersions(const std::function<QJsonObject(const QJsonObject&)>& request) {
    QHash<QString, QString> installed;
    if (!request) {
        return installed;
    }
    for (const QJsonValue& value : request(QJsonObject{{"op", "list"}}).value("plugins").toArray()) {
        const QJsonObject plugin = value.toObject();
        installed.insert(plugin.value("id").toString(), plugin.value("version").toString());
    }
    return installed;
}

QString pluginsLabel(int updates) {
    return updates > 0 ? tr("Plugins  ● %1").arg(updates) : categoryTitle(QStringLiteral("plugins"));
}

QString pluginsTooltip(int updates) {
    if (updates == 1) {
        return tr("1 plugin update available");
    }
    return updates > 1 ? tr("%1 plugin updates available").arg(updates) : QString();
}

}  // namespace tandra::gallery
