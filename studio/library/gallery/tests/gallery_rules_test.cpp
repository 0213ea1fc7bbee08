// What the gallery decides for an item: the release offered, the state and the main button, the
// withdrawals, the plug-in updates and the finding and ordering of lists.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_records.h"
#include "library/gallery/gallery_rules.h"

namespace tandra::gallery {
namespace {

QJsonObject release(const QString& version, const QString& minStudio = {}, const QString& date = {}) {
    QJsonObject entry{{"version", version}};
    if (!minStudio.isEmpty()) {
        entry.insert("min_studio", minStudio);
    }
    if (!date.isEmpty()) {
        entry.insert("date", date);
    }
    return entry;
}

QJsonObject item(const QString& id, const QString& category, const QJsonArray& versions) {
    return {{"id", id}, {"name", id}, {"category", category}, {"versions", versions}};
}

QString versionAt(const QJsonObject& of, int index) {
    return index < 0 ? QStringLiteral("none") : of.value("versions").toArray().at(index).toObject().value("version").toString();
}

TEST(GalleryRules, TheReleaseOfferedFitsTheStudioAndTheBetaChoice) {
    const QString studio = "1.5.0";
    const struct {
        const char* name;
        QJsonArray versions;
        QString installed;
        bool showBetas;
        QString chosen;
    } cases[] = {
        {"betas off, only a beta fits: it is offered",
         {release("1.1.0-beta"), release("1.0.0", "2.0")}, {}, false, "1.1.0-beta"},
        {"betas off, a finished release fits", {release("1.2.0-beta"), release("1.1.0")}, {}, false, "1.1.0"},
        {"betas on, the newest fitting", {release("1.2.0-beta"), release("1.1.0")}, {}, true, "1.2.0-beta"},
        {"installed finished: updated to a finished one",
         {release("2.0.0-beta"), release("1.1.0"), release("1.0.0")}, "1.0.0", false, "1.1.0"},
        {"installed beta: a newer beta", {release("1.1.0-beta.3"), release("1.1.0-beta.2")}, "1.1.0-beta.2", false,
         "1.1.0-beta.3"},
        {"a release needing a newer studio is passed over",
         {release("1.2.0", "9.0"), release("1.1.0"), release("1.0.0")}, "1.0.0", false, "1.1.0"},
        {"nothing above the installed one fits", {release("1.2.0", "9.0"), release("1.0.0")}, "1.0.0", false, "none"},
        {"installed above every release", {release("1.1.0")}, "3.0", false, "none"},
        {"an empty version ends the search", {release(""), release("2.0")}, "1.0", false, "none"},
        {"no releases", {}, {}, true, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject plugin = item("p", "plugins", c.versions);
        GalleryFacts facts;
        facts.showBetas = c.showBetas;
        facts.studio = studio;
        if (!c.installed.isEmpty()) {
            facts.installedPlugins.insert("p", c.installed);
        }
        EXPECT_EQ(versionAt(plugin, chosenVersion(facts, plugin)), c.chosen);
    }
}

TEST(GalleryRules, TheOldestStudioThatUnlocksABlockedReleaseIsNamed) {
    const QJsonObject plugin = item("p", "plugins", {release("1.3.0-beta", "3.0"), release("1.2.0", "2.5"),
                                                     release("1.1.0", "2.0"), release("1.0.0")});
    EXPECT_EQ(minStudioNeeded(plugin, "1.0", false, {}), "2.0");
    EXPECT_EQ(minStudioNeeded(plugin, "2.1", false, {}), "2.5");
    EXPECT_EQ(minStudioNeeded(plugin, "2.6", false, {}), "");
    EXPECT_EQ(minStudioNeeded(plugin, "2.6", true, {}), "3.0");
    EXPECT_EQ(minStudioNeeded(plugin, "1.0", false, "1.1.0"), "2.5");

    const QJsonObject blocked = item("b", "overlays", {release("2.0", "4.1"), release("1.0", "4.0")});
    GalleryFacts facts;
    facts.studio = "3.0";
    EXPECT_EQ(needsNewerStudioNote(facts, blocked), "Needs Tandra Studio 4.0 or later");
    const QJsonObject betaBlocked = item("c", "overlays", {release("0.9", "5.0")});
    EXPECT_EQ(needsNewerStudioNote(facts, betaBlocked), "Needs Tandra Studio 5.0 or later");
    EXPECT_EQ(needsNewerStudioNote(facts, item("d", "overlays", {release("1.0")})), "");
}

struct ThemeCase {
    const char* name;
    QJsonObject theme;                    // the item's "theme"
    QHash<QString, QString> themes;       // available here
    QHash<QString, QJsonObject> records;  // gallery records
    QString inUse;
    QJsonArray revoked;
    GalleryItemState state;
    PrimaryAction::Kind action;
};

TEST(GalleryRules, AThemeItemsStateAndItsMainButton) {
    using enum GalleryItemState;
    using Kind = PrimaryAction::Kind;
    const QJsonObject gallery{{"id", "dusk"}, {"built_in", false}};
    const QJsonObject builtIn{{"id", "studio-dark"}, {"built_in", true}};
    const QJsonObject record{{"version", "1.0.0"}, {"sha256", "aa"}, {"theme", "dusk"}};
    const QJsonObject current{{"version", "2.0.0"}, {"sha256", "bb"}, {"theme", "dusk"}};
    const ThemeCase cases[] = {
        {"built in, not in use", builtIn, {}, {}, "other", {}, BuiltIn, Kind::ApplyTheme},
        {"built in, in use", builtIn, {}, {}, "studio-dark", {}, InUse, Kind::Nothing},
        {"not installed", gallery, {}, {}, "x", {}, ThemeAvailable, Kind::Install},
        {"only a built-in theme of that id", gallery, {{"dusk", ":/themes/dusk.json"}}, {}, "x", {}, ThemeAvailable,
         Kind::Install},
        {"a user's file without a record: installed, never updated", gallery, {{"dusk", "/t/dusk.json"}}, {}, "x", {},
         ThemeInstalled, Kind::ApplyTheme},
        {"installed with an older record: the update wins over in use", gallery, {{"dusk", "/t/dusk.json"}},
         {{"dusk-item", record}}, "dusk", {}, ThemeUpdate, Kind::Install},
        {"installed and current, in use", gallery, {{"dusk", "/t/dusk.json"}}, {{"dusk-item", current}}, "dusk", {},
         InUse, Kind::Nothing},
        {"claimed by another gallery item", gallery, {{"dusk", "/t/dusk.json"}}, {{"other-item", current}}, "x", {},
         ThemeAvailable, Kind::Install},
        {"withdrawn by checksum, whatever the id", gallery, {{"dusk", "/t/dusk.json"}}, {{"dusk-item", current}}, "x",
         {QJsonObject{{"id", "someone-else"}, {"sha256", QJsonArray{"bb"}}}}, Withdrawn, Kind::Remove},
        {"withdrawn: every version of the id", gallery, {{"dusk", "/t/dusk.json"}}, {{"dusk-item", current}}, "x",
         {QJsonObject{{"id", "dusk-item"}, {"versions", QJsonArray{}}}}, Withdrawn, Kind::Remove},
        {"a listed version matches only its identical text", gallery, {{"dusk", "/t/dusk.json"}},
         {{"dusk-item", current}}, "x", {QJsonObject{{"id", "dusk-item"}, {"versions", QJsonArray{"v2.0.0"}}}},
         ThemeInstalled, Kind::ApplyTheme},
    };
    for (const ThemeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject theme = item("dusk-item", "themes", {release("2.0.0")});
        theme.insert("theme", c.theme);
        GalleryFacts facts;
        facts.index = {{"items", QJsonArray{theme}}, {"revoked", c.revoked}};
        facts.studio = "1.0";
        facts.themes = c.themes;
        facts.themeInUse = c.inUse;
        facts.records = c.records;
        EXPECT_EQ(itemState(facts, theme), c.state);
        const PrimaryAction action = primaryAction(facts, "dusk-item");
        EXPECT_EQ(action.kind, c.action);
        if (action.kind == Kind::ApplyTheme) {
            EXPECT_EQ(action.themeId, c.theme.value("id").toString());
        }
    }
    EXPECT_EQ(primaryAction(GalleryFacts{}, "not-listed").kind, Kind::Nothing);
}

TEST(GalleryRules, PluginStatesAndTheUpdatesTheLabelCounts) {
    using enum GalleryItemState;
    const QJsonObject fresh = item("fresh", "plugins", {release("2.0")});
    const QJsonObject old = item("old", "extensions", {release("2.0"), release("1.0")});
    const QJsonObject current = item("current", "plugins", {release("1.0")});
    const QJsonObject never = item("never", "plugins", {release("1.0", "9.0")});
    const QJsonObject index{{"items", QJsonArray{fresh, old, current, never, item("o", "overlays", {release("1")})}}};
    GalleryFacts facts;
    facts.index = index;
    facts.installedPlugins = {{"old", "1.0"}, {"current", "1.0"}};
    facts.studio = "1.0";
    EXPECT_EQ(itemState(facts, fresh), PluginAvailable);
    EXPECT_EQ(itemState(facts, old), PluginUpdate);
    EXPECT_EQ(itemState(facts, current), PluginInstalled);
    EXPECT_EQ(itemState(facts, never), Unavailable);
    EXPECT_EQ(pluginUpdates(index, facts.installedPlugins, facts.studio), (QHash<QString, QString>{{"old", "2.0"}}));

    const auto answer = [](const QJsonObject& request) {
        EXPECT_EQ(request, (QJsonObject{{"op", "list"}}));
        return QJsonObject{{"plugins", QJsonArray{QJsonObject{{"id", "a"}, {"version", "1"}},
                                                  QJsonObject{{"id", "a"}, {"version", "2"}}}}};
    };
    EXPECT_EQ(installedPluginVersions(answer), (QHash<QString, QString>{{"a", "2"}}));
    EXPECT_TRUE(installedPluginVersions([](const QJsonObject&) { return QJsonObject{}; }).isEmpty());

    EXPECT_EQ(pluginsLabel(0), "Plugins");
    EXPECT_EQ(pluginsTooltip(0), "");
    EXPECT_EQ(pluginsLabel(3), "Plugins  \u25CF 3");
    EXPECT_EQ(pluginsTooltip(1), "1 plugin update available");
    EXPECT_EQ(pluginsTooltip(3), "3 plugin updates available");
}

TEST(GalleryRules, PublishersCategoriesAndBetaOnlyItems) {
    const QJsonObject firstParty{{"first_party", true}};
    const QJsonObject keyed{{"key", "AbC"}};
    EXPECT_TRUE(samePublisher(firstParty, QJsonObject{{"first_party", true}, {"key", "x"}}));
    EXPECT_FALSE(samePublisher(firstParty, keyed));
    EXPECT_TRUE(samePublisher(keyed, QJsonObject{{"key", "abc"}}));
    EXPECT_FALSE(samePublisher(QJsonObject{}, QJsonObject{}));

    QJsonObject betaOnly = item("beta-only", "overlays", {release("0.9"), release("0.8")});
    betaOnly.insert("publisher", keyed);
    QJsonObject finished = item("finished", "overlays", {release("1.0")});
    finished.insert("publisher", keyed);
    const QJsonObject empty = item("empty", "overlays", {});
    GalleryFacts facts;
    facts.index = {{"items", QJsonArray{betaOnly, finished, empty}}};
    EXPECT_EQ(itemsInCategory(facts, "overlays"), (QJsonArray{finished, empty}));
    EXPECT_EQ(itemsOfPublisher(facts, QJsonObject{{"key", "ABC"}}), QJsonArray{finished});
    facts.showBetas = true;
    EXPECT_EQ(itemsInCategory(facts, "overlays"), (QJsonArray{betaOnly, finished, empty}));
    EXPECT_TRUE(itemsInCategory(facts, "Overlays").isEmpty());

    EXPECT_EQ(categoryTitle("themes"), "Themes");
    EXPECT_EQ(categoryIcon("presets"), "package");
    EXPECT_EQ(categoryTitle("anything"), "Discover");
    EXPECT_EQ(categoryIcon("Themes"), "sparkles");
}

TEST(GalleryRules, NewItemsAndTheTwoOrders) {
    const QDate today(2026, 12, 30);
    const auto dated = [](const QString& name, const QString& newest, const QString& oldest) {
        QJsonObject entry = item(name, "overlays", {release("2", {}, newest), release("1", {}, oldest)});
        return entry;
    };
    EXPECT_TRUE(isNewItem(dated("a", "2026-12-30", "2026-12-16"), today, 14));
    EXPECT_FALSE(isNewItem(dated("a", "2026-12-30", "2026-12-15"), today, 14));
    EXPECT_FALSE(isNewItem(dated("a", "2027-01-02", "2026-12-31"), today, 14));
    EXPECT_FALSE(isNewItem(item("a", "overlays", {}), today, 14));

    const QJsonObject undatedB = item("b", "overlays", {release("1")});
    const QJsonObject undatedA = item("A", "overlays", {release("1")});
    const QJsonObject older = dated("zed", "2026-01-01", "2025-01-01");
    const QJsonObject newer = dated("yak", "2026-06-01", "2025-01-01");
    QJsonObject sameNameFirst = dated("Same", "2026-03-01", "2025-01-01");
    sameNameFirst.insert("id", "first");
    QJsonObject sameNameSecond = dated("same", "2026-03-01", "2025-01-01");
    sameNameSecond.insert("id", "second");
    const QJsonArray items{undatedB, older, sameNameFirst, undatedA, newer, sameNameSecond};
    QStringList order;
    for (const QJsonValue& value : sortedItems(items, sortFromValue(0))) {
        order.append(value.toObject().value("id").toString());
    }
    EXPECT_EQ(order, (QStringList{"yak", "first", "second", "zed", "A", "b"}));
    order.clear();
    for (const QJsonValue& value : sortedItems(items, sortFromValue(1))) {
        order.append(value.toObject().value("id").toString());
    }
    EXPECT_EQ(order, (QStringList{"A", "b", "first", "second", "yak", "zed"}));
    EXPECT_EQ(sortFromValue(7), GallerySort::Newest);
}

TEST(GalleryRecords, RecordsAreReadFromTheSettingsAndABadOneIsEmpty) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings settings(folder.filePath("settings.ini"), QSettings::IniFormat);
    settings.setValue("gallery/installed/dusk", R"({"version":"1.0","theme":"dusk"})");
    settings.setValue("gallery/installed/broken", "not json");
    settings.setValue("gallery/show_beta", true);
    const QHash<QString, QJsonObject> records = installedRecords(settings);
    EXPECT_EQ(records.keys().size(), 2);
    EXPECT_EQ(records.value("dusk").value("theme").toString(), "dusk");
    EXPECT_TRUE(records.value("broken").isEmpty());
    EXPECT_TRUE(installedRecord(settings, "missing").isEmpty());
}

}  // namespace
}  // namespace tandra::gallery
