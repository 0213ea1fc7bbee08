// The readers of a Meld session's values: colours, file addresses, kinds, the layer index, type
// words, enabled entries, and Markdown as plain text.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "import-meld/meld_values.h"
#include "model/state/model_state.h"
#include "tests/meld_json.h"

namespace tandra::meld {
namespace {

using testing_support::meld_json;

TEST(MeldValues, ColoursAreHashSixOrEightDigitsWithAlphaFirst) {
    struct Case {
        std::string_view text;
        std::optional<Rgba> color;
    };
    for (const Case& c : {
             Case{" #80FF0000 ", Rgba{1, 0, 0, 128 / 255.0f}},
             Case{"#FF0000", Rgba{1, 0, 0, 1}},
             Case{"#00ff80", Rgba{0, 1, 128 / 255.0f, 1}},
             Case{"#FFF", std::nullopt},
             Case{"FF0000", std::nullopt},
             Case{"#FF00000", std::nullopt},
             Case{"#GG0000", std::nullopt},
             Case{"red", std::nullopt},
             Case{"#\xc3\xa9" "0000", std::nullopt},
         }) {
        EXPECT_EQ(parse_meld_color(c.text), c.color) << c.text;
    }
}

TEST(MeldValues, FileAddressesBecomePathsHere) {
    struct Case {
        std::string_view address;
        std::string_view path;
    };
    for (const Case& c : {
             Case{"file:///C:/My%20Clips/a.mp4", "C:/My Clips/a.mp4"},
             Case{"C:\\Media\\100%25.png", "C:\\Media\\100%.png"},
             Case{"/clips/a%2", "/clips/a%2"},
             Case{"/clips/%zz.png", "/clips/%zz.png"},
             Case{"/clips/%\xc3\xa9.png", "/clips/%\xc3\xa9.png"},
             Case{"File:///C:/x", "File:///C:/x"},
             Case{"/a%FFb", "/a\xef\xbf\xbd" "b"},
             Case{"file:///x", "/x"},
             Case{"file:///home/me/a%20b.png", "/home/me/a b.png"},
         }) {
        EXPECT_EQ(file_address_to_path(c.address), c.path) << c.address;
    }
}

TEST(MeldValues, KindsIdsAndTheIndexReadOnlyTheirOwnTypes) {
    EXPECT_EQ(meld_object_kind(meld_json(R"({"meta":{"sceneObjectSourceName":"a/b/Browser"}})")),
              "Browser");
    EXPECT_EQ(meld_object_kind(meld_json(R"({"meta":{"sceneObjectSourceName":"Text"}})")), "Text");
    EXPECT_EQ(meld_object_kind(meld_json(R"({"meta":{"sceneObjectSourceName":"Text/"}})")), "");
    EXPECT_EQ(meld_object_kind(meld_json(R"({"meta":{"sceneObjectSourceName":7}})")), "");
    EXPECT_EQ(meld_object_kind(meld_json("[]")), "");

    const json::Value layers =
        meld_json(R"([{"id":"a","n":1},{"id":7},{"id":"a","n":2},"x",{"id":""}])");
    std::vector<const json::Value*> list;
    for (const json::Value& layer : *layers.if_array()) {
        list.push_back(&layer);
    }
    LayerIndex index;
    index_meld_layers(index, list);
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(number_of(index.at("a")->find("n")), 2.0);
    EXPECT_TRUE(index.contains(""));

    const json::Value numbers = meld_json(R"({"t":"5","z":0,"f":1.5,"n":null})");
    EXPECT_FALSE(has_finite_number(numbers, "t"));
    EXPECT_TRUE(has_finite_number(numbers, "z"));
    EXPECT_TRUE(has_finite_number(numbers, "f"));
    EXPECT_FALSE(has_finite_number(numbers, "n"));
    EXPECT_FALSE(has_finite_number(meld_json("[0]"), "0"));
}

TEST(MeldValues, GroupsAreCollectedDepthFirstAndListedByTheirTextIds) {
    const json::Value items = meld_json(R"([
        {"id":"g","meta":{"sceneObjectSourceName":"x/Group"},"childItems":[
            {"id":"g2","meta":{"sceneObjectSourceName":"Group"}},
            {"id":"t"}]},
        {"id":"h","meta":{"sceneObjectSourceName":"group"}},
        {"id":5,"meta":{"sceneObjectSourceName":"Group"}},
        {"meta":{"sceneObjectSourceName":"Groups"}}])");
    std::vector<const json::Value*> objects;
    collect_meld_objects(&items, objects);
    std::vector<std::string> ids;
    for (const json::Value* object : objects) {
        ids.push_back(text_or(*object, "id", "-"));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"g", "g2", "t", "h", "-", "-"}));
    EXPECT_EQ(meld_group_ids(objects), (std::vector<std::string>{"g", "g2"}));
}

TEST(MeldValues, OnlyReferencesToScenesAndSourcesTheCollectionHoldsAreKept) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    ASSERT_EQ(model.scenes.size(), 1u);
    const Uuid scene = model.scenes.begin()->first;
    const Uuid source = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-00000000c001");
    const Uuid gone = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-00000000c002");
    Source held;
    held.id = source;
    model.sources.insert_or_assign(source, std::make_shared<const Source>(std::move(held)));

    struct Case {
        const char* what;
        std::unordered_map<std::string, PropertyNodeRef> table;
        std::vector<Uuid> kept;  // sorted
    };
    const Case cases[] = {
        {"an empty table", {}, {}},
        {"a scene and a source", {{"a", {scene}}, {"b", {source}}}, {scene, source}},
        {"no node and a node that isn't there",
         {{"a", {std::nullopt}}, {"b", {gone}}, {"c", {source}}},
         {source}},
        {"the same node twice", {{"a", {source}}, {"b", {source}}}, {source, source}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Uuid> kept = existing_node_refs(c.table, model);
        std::sort(kept.begin(), kept.end());
        std::vector<Uuid> wanted = c.kept;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(kept, wanted);
    }
}

TEST(MeldValues, TypeWordsListsAndEnabledEntries) {
    EXPECT_EQ(sanitize_type_word("window capture-2.x_y"), "window_capture_2_x_y");
    EXPECT_EQ(sanitize_type_word("\xc4\x87" "amera"), "_amera");
    EXPECT_EQ(sanitize_type_word(""), "");

    const json::Value list = meld_json(R"([{"type":"Fade","enabled":false},{"type":"Cut"},
        {"type":"Move","enabled":"false"},{"type":3},"Swipe",{"type":"Wipe","enabled":true}])");
    EXPECT_EQ(enabled_entry_types(&list), (std::vector<std::string>{"Cut", "Move", "Wipe"}));
    EXPECT_TRUE(enabled_entry_types(nullptr).empty());

    EXPECT_EQ(counted_names_list({{"Text", 3}, {"Browser", 1}, {"layer", 2}, {"Group", 1}}),
              (std::vector<std::string>{"1 Browser", "1 Group", "3 Text", "2 layer"}));
    EXPECT_EQ(quoted_names_list({"a \"b\"", ""}), (std::vector<std::string>{"\"a \"b\"\"", "\"\""}));
    EXPECT_TRUE(counted_names_list({}).empty());
}

TEST(MarkdownToPlainText, MarksComeOffLineByLine) {
    struct Case {
        std::string_view markdown;
        std::string_view plain;
    };
    for (const Case& c : {
             Case{"# Title", "Title"},
             Case{"### **Big** _news_", "Big _news_"},
             Case{"  - item", "\u2022 item"},
             Case{"* star", "\u2022 star"},
             Case{"+ plus", "\u2022 plus"},
             Case{"-item", "-item"},
             Case{"> quoted", "quoted"},
             Case{">quoted", ">quoted"},
             Case{"see [one](http://a) and [two](http://b)!", "see one and two!"},
             Case{"a [word] here", "a [word] here"},
             Case{"[one](http://a [two](http://b", "[one](http://a [two](http://b"},
             Case{"[a](x) [b](y [c](z", "a [b](y [c](z"},
             Case{"[a](x [b](y)", "a"},
             Case{"a\r\nb\r\n", "a\nb"},
             Case{"`code` and ~~gone~~", "code and gone"},
             Case{"plain words\n  indented\n", "plain words\nindented"},
             Case{"", ""},
             Case{"\n", ""},
             Case{"a\n\nb", "a\n\nb"},
             Case{"end\r", "end\r"},
             Case{"\u3000# wide", "wide"},
         }) {
        EXPECT_EQ(markdown_to_plain_text(c.markdown), c.plain) << c.markdown;
    }
}

}  // namespace
}  // namespace tandra::meld
