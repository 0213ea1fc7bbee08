// The library record as the windows read it from a dynamic source, the names they show and the
// names new items get, the file-name hint, and the orders and rules they write back.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "library/dynamic/model/file_name_hint.h"
#include "library/dynamic/model/library_record.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

QJsonObject sourceWith(const QJsonObject& library) {
    return {{"props",
             QJsonObject{{"values", QJsonObject{{"library",
                                                 QJsonObject{{"t", "opaque"}, {"v", library}}}}}}}};
}

TEST(LibraryRecord, TheLayoutFollowsTheStoredWordElseTheFirstItemsRule) {
    const struct {
        const char* library;
        const char* changesBy;
        const char* mode;
    } cases[] = {
        {R"({})", "category", "list"},
        {R"({"changes_by":"title"})", "title", "list"},
        {R"({"changes_by":"time","items":[{"when":{"kind":"title"}}]})", "time", "year"},
        {R"({"changes_by":"weather","items":[{"when":{"kind":"holiday"}}]})", "date", "year"},
        {R"({"items":[{"when":{"kind":"dates"}},{"when":{"kind":"title"}}]})", "date", "year"},
        {R"({"items":[{"when":{"kind":"times"}}]})", "time", "year"},
        {R"({"items":[{"when":{"kind":"title"}}]})", "title", "list"},
        {R"({"items":[{"when":null}]})", "category", "list"},
        {R"({"items":"broken"})", "category", "list"},
    };
    for (const auto& c : cases) {
        const QJsonObject library = readLibrary(sourceWith(json(c.library)));
        EXPECT_TRUE(library.value("items").isArray()) << c.library;
        EXPECT_EQ(effectiveChangesBy(library), c.changesBy) << c.library;
        EXPECT_EQ(layoutModeOf(library), c.mode) << c.library;
    }
    EXPECT_EQ(readLibrary(QJsonObject()), json(R"({"items":[]})"));
}

TEST(LibraryRecord, DisplayNamesDropOnlyTheLibrarysExactPrefix) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Games: Chess", "Chess"},
                 {"Games: ", "Games: "},
                 {"games: Chess", "games: Chess"},
                 {"Games:Chess", "Games:Chess"},
                 {"Chess", "Chess"}};
    for (const auto& c : cases) {
        EXPECT_EQ(itemDisplayName(c.name, "Games"), c.shown) << c.name;
    }
}

TEST(LibraryRecord, ANewNameCountsOnPastEveryNameTakenInAnyCase) {
    const QJsonObject collection = json(R"({
        "sources": [{"name": "Wanted"}, {"name": "camera"}],
        "scenes": [{"name": "WANTED 2"}, {"name": "Stage"}]})");
    QSet<QString> taken = usedNames(collection);
    EXPECT_EQ(uniqueItemName(taken, "wanted"), "wanted 3");
    // Names of one batch never share a name either.
    EXPECT_EQ(uniqueItemName(taken, "wanted"), "wanted 4");
    EXPECT_EQ(uniqueItemName(taken, "Stage"), "Stage 2");
    EXPECT_EQ(uniqueItemName(taken, "Fresh"), "Fresh");
    EXPECT_EQ(uniqueItemName(taken, "fresh"), "fresh 2");
}

TEST(LibraryRecord, ANewItemIsNamedByItsRuleElseByItsFile) {
    const struct {
        const char* when;
        const char* file;
        const char* name;
    } cases[] = {
        {R"({"kind":"category","slug":"chess","name":"Chess"})", "/p/a.png", "Chess"},
        {R"({"kind":"category","slug":"chess"})", "/p/a.png", "chess"},
        {R"({"kind":"category","slug":"chess","name":""})", "/p/board.png", "board"},
        {R"({"kind":"title","phrases":["  subathon ","x"]})", "/p/a.png", "subathon"},
        {R"({"kind":"title","phrases":[" "]})", "/p/late.show.png", "late.show"},
        {R"({"kind":"dates"})", "/p/winter.jpg", "winter"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaultItemName(json(c.when), c.file), c.name) << c.when;
    }
}

TEST(LibraryRecord, FallbackIsAnOwnPictureOnlyWhenNoItemShowsIt) {
    const QJsonObject items = json(R"({"items":[{"source":"a"},{"source":"b"}]})");
    QJsonObject library = items;
    EXPECT_FALSE(fallbackIsOwnPicture(library));
    library.insert("fallback", "b");
    EXPECT_FALSE(fallbackIsOwnPicture(library));
    library.insert("fallback", "B");
    EXPECT_TRUE(fallbackIsOwnPicture(library));
    library.insert("fallback", QJsonValue::Null);
    EXPECT_FALSE(fallbackIsOwnPicture(library));
}

TEST(LibraryRecord, ReorderingPutsNamedItemsFirstAndKeepsTheRest) {
    const QJsonArray items = json(R"({"i":[{"source":"a","when":{"n":1}},{"source":"b"},
                                           {"source":"c"},{"source":"a","when":{"n":2}}]})")
                                 .value("i")
                                 .toArray();
    const auto order = [](const QJsonArray& array) {
        QStringList ids;
        for (const QJsonValue& item : array) {
            ids << item.toObject().value("source").toString();
        }
        return ids;
    };
    EXPECT_EQ(order(reorderedItems(items, {"c"})), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(order(reorderedItems(items, {"b", "x", "b", "a"})), (QStringList{"b", "a", "c"}));
    // A source listed twice keeps its later item.
    EXPECT_EQ(reorderedItems(items, {"a"}).first().toObject().value("when").toObject(),
              json(R"({"n":2})"));
    const QJsonArray three =
        json(R"({"i":[{"source":"a"},{"source":"b"},{"source":"c"}]})").value("i").toArray();
    EXPECT_EQ(reorderedItems(three, {"a", "b", "c"}), three);
    EXPECT_EQ(reorderedItems(three, {"nobody"}), three);
}

TEST(FileNameHint, APicturesNameSuggestsItsCategory) {
    const struct {
        const char* path;
        const char* hint;
    } cases[] = {
        {"/pictures/space_race_logo (2).png", "Space Race"},
        {"/pictures/Star-Gazer-Logo-V3.png", "Star Gazer"},
        {"/pictures/space_race_LOGO.png", "space race"},
        {"/pictures/logo_final_4k.png", ""},
        {"/pictures/2024.png", ""},
        {"/pictures/retro.arcade.2.png", "Retro Arcade 2"},
        {"/pictures/Top (1) Moments.png", "Top (1) Moments"},
        {"/pictures/big+bad__wolf--v10.webp", "Big Bad Wolf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(categoryFromFileName(c.path), QString::fromUtf8(c.hint)) << c.path;
    }
}

}  // namespace
}  // namespace tandra::dynlib
