#include <gtest/gtest.h>

#include "import-touchportal/touch_portal_page.h"
#include "json/text_reader.h"

namespace tandra::touchportal {
namespace {

constexpr std::string_view no_buttons = "this isn't a Touch Portal page (it has no buttons)";

TEST(TouchPortalPage, RefusesWhatIsNotAPageWithItsOwnWords) {
    for (std::string_view text : {R"([])", R"({"KEY_TITLE":"x"})", R"({"BUTTONS":{}})"}) {
        const auto page = read_touch_portal_page(text);
        ASSERT_FALSE(page) << text;
        EXPECT_EQ(page.error(), no_buttons) << text;
    }
    const auto broken = read_touch_portal_page(R"({"BUTTONS": [)");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("this isn't a Touch Portal page: ")) << broken.error();
    EXPECT_GT(broken.error().size(), std::string_view("this isn't a Touch Portal page: ").size());
}

TEST(TouchPortalPage, ReadsButtonsRowByRowWithTheirNamesAndPlaces) {
    const std::string text = "\xEF\xBB\xBF\xEF\xBB\xBF" R"({"KEY_TITLE": 5, "BUTTONS": [
        [{"T": "  Go\n   live  ", "A": [{"KEY_TYPE": "TIMER_ACTION"}]}],
        "not a row",
        [{"E": [{"KEY_STATE_ID": "x"}]}, {"C": [{}]}, {"A": [{}], "E": [{"KEY_STATE_ID": "s"}]}]
    ]})";
    const auto page = read_touch_portal_page(text);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->title, "Touch Portal page");
    ASSERT_EQ(page->buttons.size(), 3u);
    EXPECT_EQ(page->buttons[0].name, "Go live");
    EXPECT_EQ(page->buttons[1].name, "Button 3-2") << "a button with looks only is not read";
    EXPECT_EQ(page->buttons[1].slider_actions.size(), 1u);
    EXPECT_EQ(page->buttons[2].name, "Button 3-3");
    EXPECT_EQ(page->buttons[2].row, 2u);
    EXPECT_EQ(page->buttons[2].column, 2u);
    EXPECT_EQ(page->buttons[2].events.size(), 1u);

    const auto titled = read_touch_portal_page(R"({"KEY_TITLE": "", "BUTTONS": []})");
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->title, "");
    EXPECT_TRUE(titled->buttons.empty());
}

TEST(TouchPortalPage, PluginValuesMatchTheNameAfterADot) {
    const auto action = json::parse_json_value(R"({"kVals": [
        {"ID": "scenes", "VAL": "alone"}, {"ID": "x.myscenes", "VAL": "glued"},
        {"ID": 5, "VAL": "number"}, "text", {"ID": "a.b.scenes", "VAL": "Main"},
        {"ID": "a.scenes", "VAL": "later"}, {"ID": "a.count", "VAL": 3}], "kS": 7})");
    ASSERT_TRUE(action);
    EXPECT_EQ(plugin_text(*action, "scenes"), "Main");
    EXPECT_EQ(plugin_text(*action, "count"), "") << "not a text";
    ASSERT_NE(plugin_value(*action, "count"), nullptr);
    EXPECT_EQ(plugin_value(*action, "missing"), nullptr);
    EXPECT_EQ(action_text(*action, "kS"), "");
    EXPECT_EQ(action_text(json::Value(std::string("x")), "kS"), "");
}

}  // namespace
}  // namespace tandra::touchportal
