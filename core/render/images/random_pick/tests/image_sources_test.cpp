#include "render/images/random_pick/image_sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "json/text_reader.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

Source image_source(std::vector<std::pair<std::string, Value>> props,
                    std::string type = "tandra.image") {
    Source s;
    s.id = *parse_uuid_opt("0f8fad5b-d9cb-469f-a165-70867728950e");
    s.type_id = std::move(type);
    for (auto& [key, value] : props) {
        s.props.values.emplace(key, std::move(value));
    }
    return s;
}

Value file_list(std::string_view json_text) {
    return Value{PropertyOpaque{*json::parse_json_value(json_text)}};
}

TEST(ImageSources, RandomPickIsOnlyATrueBoolOfAPictureSource) {
    EXPECT_TRUE(image_random_pick_enabled(image_source({{"random_pick", Value{true}}})));
    EXPECT_FALSE(image_random_pick_enabled(image_source({{"random_pick", Value{false}}})));
    EXPECT_FALSE(image_random_pick_enabled(image_source({{"random_pick", Value{int64_t{1}}}})));
    EXPECT_FALSE(image_random_pick_enabled(image_source({})));
    EXPECT_FALSE(image_random_pick_enabled(
        image_source({{"random_pick", Value{true}}}, "tandra.slideshow")));
}

class ImageFolder : public testing::Test {
  protected:
    fs::path dir = fs::path(testing::TempDir()) / "tandra-image-sources";
    FolderListings folders{false};
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "pictures");
        for (const char* name : {"b.jpg", "a.png", "notes.txt"}) {
            std::ofstream(dir / "pictures" / name) << "x";
        }
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ImageFolder, TheFileThenTheListWithFoldersExpandedEachOnce) {
    const std::string a = at("pictures/a.png");
    const std::string b = at("pictures/b.jpg");
    const Source source =
        image_source({{"random_pick", Value{true}},
                      {"file", Value{PropertyPath{a}}},
                      {"files", file_list(R"([")" + at("pictures") + R"(", ")" + at("gone.png") +
                                          R"(", ")" + a + R"("])")}});
    // The folder is listed on a worker: before its first listing it gives nothing.
    EXPECT_EQ(image_files(source, folders), (Files{a, at("gone.png")}));
    folders.list_pending();
    EXPECT_EQ(image_files(source, folders), (Files{a, b, at("gone.png")}));
    EXPECT_EQ(image_source_files(source, folders), (Files{a, b, at("gone.png")}));

    // Without random pick only "file" counts, and an empty one is nothing.
    const Source plain = image_source(
        {{"file", Value{PropertyText{a}}}, {"files", file_list(R"([")" + b + R"("])")}});
    EXPECT_EQ(image_source_files(plain, folders), (Files{a}));
    EXPECT_EQ(image_source_files(image_source({{"file", Value{PropertyText{""}}}}), folders),
              Files{});
}

TEST_F(ImageFolder, ThePickNeverRepeatsTheShownFileAndFallsBackToTheFirstEntry) {
    const std::string a = at("pictures/a.png");
    const std::string b = at("pictures/b.jpg");
    const Source source = image_source(
        {{"random_pick", Value{true}}, {"files", file_list(R"([")" + at("pictures") + R"("])")}});
    (void)image_files(source, folders);  // asks for the folder's listing
    folders.list_pending();
    RandomPickTable table;
    const Files files = image_files(source, folders);
    ASSERT_EQ(files, (Files{a, b}));
    table.on_show(source.id, files, 10'000);
    const std::optional<std::string> shown = pick_image_file(source, folders, table, 10'050);
    ASSERT_TRUE(shown);
    table.on_hide(source.id);
    const std::optional<std::string> next = pick_image_file(source, folders, table, 20'000);
    ASSERT_TRUE(next);
    EXPECT_NE(*next, *shown);

    // Nothing usable: the first entry, for the loader to report missing.
    const Source missing = image_source(
        {{"random_pick", Value{true}}, {"files", file_list(R"([")" + at("gone.png") + R"("])")}});
    EXPECT_EQ(pick_image_file(missing, folders, table, 1), at("gone.png"));
    EXPECT_EQ(pick_image_file(image_source({{"file", Value{PropertyText{a}}}}), folders, table, 1),
              a);
}

TEST_F(ImageFolder, ShowingAgainPicksTheFileChosenAheadUnlessTheLastPickIsFresh) {
    const std::string a = at("pictures/a.png");
    const std::string b = at("pictures/b.jpg");
    const Source source =
        image_source({{"random_pick", Value{true}},
                      {"files", file_list(R"([")" + a + R"(", ")" + b + R"("])")}});
    RandomPickTable table;
    random_pick_on_show(source, folders, table, 10'000);
    const std::optional<std::string> first = pick_image_file(source, folders, table, 10'010);
    ASSERT_TRUE(first);

    // Back in view within a second of the pick: the same picture.
    random_pick_on_hide(source, table);
    random_pick_on_show(source, folders, table, 10'900);
    EXPECT_EQ(pick_image_file(source, folders, table, 10'910), first);

    // Later: the file chosen ahead, which is what the hidden source gave for loading, and never
    // the one shown before.
    random_pick_on_hide(source, table);
    const std::optional<std::string> preloaded = pick_image_file(source, folders, table, 11'500);
    random_pick_on_show(source, folders, table, 12'000);
    const std::optional<std::string> second = pick_image_file(source, folders, table, 12'010);
    EXPECT_EQ(second, preloaded);
    EXPECT_NE(second, first);
    EXPECT_TRUE(table.entry(source.id)->shown);
    random_pick_on_hide(source, table);
    EXPECT_FALSE(table.entry(source.id)->shown);

    // A picture source of one file, or another kind of source, has no pick to make.
    Source plain = image_source({{"file", Value{PropertyText{a}}}});
    plain.id = *parse_uuid_opt("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    random_pick_on_show(plain, folders, table, 12'000);
    EXPECT_FALSE(table.entry(plain.id).has_value());
    Source other = image_source({{"random_pick", Value{true}}}, "tandra.slideshow");
    other.id = *parse_uuid_opt("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    random_pick_on_show(other, folders, table, 12'000);
    EXPECT_FALSE(table.entry(other.id).has_value());
}

}  // namespace
}  // namespace tandra::render
