// What folded sections say beside their titles, as a table over layer and source records, and the
// captions the inspector's fold headers show.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/core_client.h"
#include "inspector/chrome/fold_captions.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "theme/fold_header.h"
#include "theme/fold_sections.h"

namespace tandra {
namespace {

QJsonObject parsed(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(FoldCaptions, CountsTheEffectThatIsOnAndTheLock) {
    struct Case {
        const char* item;
        const char* content;
        const char* filters;
        const char* effects;
        const char* framings;
        const char* layout;
    };
    const Case cases[] = {
        {R"({})", R"({})", "", "", "", ""},
        {R"({"locked":true,"framings":[{"id":"a"},{"id":"b"}]})", R"({"filters":[]})", "", "",
         "(2)", "Locked"},
        {R"({"locked":false})",
         R"({"filters":[{"type_id":"tandra.filter.blur"},
                        {"type_id":"tandra.filter.effect",
                         "props":{"values":{"effect":{"t":"enum","v":"sepia"}}}}]})",
         "(2)", "Sepia", "", ""},
        {R"({})", R"({"filters":[{"type_id":"tandra.filter.effect"}]})", "(1)", "B&W", "", ""},
        {R"({})",
         R"({"filters":[{"type_id":"tandra.filter.effect","enabled":false},
                        {"type_id":"tandra.filter.effect",
                         "props":{"values":{"effect":{"t":"enum","v":"vhs"}}}}]})",
         "(2)", "", "", ""},
    };
    for (const Case& one : cases) {
        const QList<FoldCaption> captions = foldCaptions(parsed(one.item), parsed(one.content));
        EXPECT_EQ(captions, (QList<FoldCaption>{{"filters", one.filters},
                                                {"effects", one.effects},
                                                {"framings", one.framings},
                                                {"layout", one.layout}}))
            << one.item << " " << one.content;
    }
}

TEST(FoldCaptions, TheFiltersHeaderCountsTheCardsAsTheyComeAndGo) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, testing_support::redSource, 7,
                                              {0.1, 0.1}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    fold::Header* header = panel.foldSections()->header("filters");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->caption(), "");
    const QString id = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{addFilterCommand(testing_support::redSource, id, "tandra.filter.blur",
                                           "Blur", {}, true)}));
    EXPECT_EQ(panel.foldSections()->header("filters")->caption(), "(1)");
    ASSERT_TRUE(client.transact("Lock", QJsonArray{QJsonObject{{"cmd", "set_item_locked"},
                                                               {"item", layer},
                                                               {"locked", true}}}));
    ASSERT_NE(panel.foldSections()->header("layout"), nullptr);
    EXPECT_EQ(panel.foldSections()->header("layout")->caption(), "Locked");
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(panel.foldSections()->header("filters")->caption(), "");
    EXPECT_EQ(panel.foldSections()->header("layout")->caption(), "");
}

}  // namespace
}  // namespace tandra
