// The package entry's own texts, its readers, and "inspect" on real package files, as the C entry
// answers them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bundle/collection/collection_package.h"
#include "bundle/package/tests/package_fixtures.h"
#include "bundle/requests/bundle_requests.h"
#include "bundle/requests/request_readers.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/state/model_state.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;
using testing::FixtureEntry;

json::Value parsed(std::string_view text) {
    return json::parse_json_value(text).value();
}

TEST(BundleRequests, TheEntryAnswersItsOwnTextsExactly) {
    const struct {
        std::string request;
        std::string answer;
    } cases[] = {
        {"[1,2]", R"({"error":"unknown request \"\""})"},
        {R"({"op":"Inspect","path":"a"})", R"({"error":"unknown request \"Inspect\""})"},
        {R"({"op":5})", R"({"error":"unknown request \"\""})"},
        {R"({"op":"inspect","path":""})", R"({"error":"no path given"})"},
        {R"({"op":"inspect","path":5})", R"({"error":"no path given"})"},
        {R"({"op":"inspect"})", R"({"error":"no path given"})"},
        {R"({"op":"export_scenes","path":"/tmp/x.tandrascenes"})", R"({"error":"no collection is open"})"},
        {R"({"op":"export_preset"})", R"({"error":"no collection is open"})"},
        {R"({"op":"drop_preset"})", R"({"error":"no collection is open"})"},
        {R"({"op":)", R"({"error":"the request isn't JSON"})"},
        {"\xff", R"({"error":"bad arguments"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle_request_text(nullptr, c.request), c.answer) << c.request;
    }
}

TEST(BundleRequests, PresetRequestsCheckWhatTheyAreGivenFirst) {
    // Without a folder the model thread writes nothing.
    const std::unique_ptr<ModelHandle> model = spawn_model(new_collection(1280, 720, 30, "Intro"), std::nullopt);
    BundleCore unsaved{model.get(), {}};
    BundleCore saved{model.get(), "/srv/show"};
    const struct {
        BundleCore* core;
        std::string request;
        std::string answer;
    } cases[] = {
        {&saved, R"({"op":"export_preset"})", R"({"error":"say which layer, scene or automation"})"},
        {&saved, R"({"op":"export_preset","layer":"nope","path":"/tmp/x"})",
         R"({"error":"say which layer, scene or automation"})"},
        {&unsaved, R"({"op":"drop_preset"})", R"({"error":"this collection isn't saved in a folder"})"},
        {&saved, R"({"op":"drop_preset","path":""})", R"({"error":"no path given"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle_request_text(c.core, c.request), c.answer) << c.request;
    }
}

TEST(BundleRequests, AnEmptyConfigRootIsTheDataFolder) {
    const fs::path data = request_config_root(parsed("{}"));
    EXPECT_EQ(request_config_root(parsed(R"({"config_root":""})")), data);
    EXPECT_EQ(request_config_root(parsed(R"({"config_root":7})")), data);
    EXPECT_EQ(request_config_root(parsed(R"({"config_root":"/srv/mine"})")), fs::path("/srv/mine"));
}

TEST(BundleRequests, TheReadersTakeOnlyWhatIsOfTheirKind) {
    const json::Value request = parsed(
        R"({"name":"","fonts":["a.ttf",3,"b.ttf"],"images":"c.png","scene":"not an id",)"
        R"("automation":"{6A0D3A66-2F44-4F36-9C51-2E1C7E0B8A11}","extras":{"b":1,"a":[2]},"settings":[1]})");
    EXPECT_EQ(optional_text(request, "name"), std::nullopt);
    EXPECT_EQ(required_text(request, "name").error(), "no name given");
    EXPECT_EQ(text_list(request, "fonts"), (std::vector<std::string>{"a.ttf", "b.ttf"}));
    EXPECT_TRUE(text_list(request, "images").empty());
    EXPECT_EQ(request_uuid(request, "scene"), std::nullopt);
    EXPECT_EQ(request_uuid(request, "automation"),
              parse_uuid_opt("6a0d3a66-2f44-4f36-9c51-2e1c7e0b8a11"));
    const auto extras = json_object_to_map(request, "extras");
    ASSERT_EQ(extras.size(), 2u);
    EXPECT_EQ(extras.begin()->first, "a");
    EXPECT_TRUE(json_object_to_map(request, "settings").empty());
}

TEST(BundleRequests, Base64HasTheStandardAlphabetAndPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},  {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\xfe", 3), "+//+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.bytes), c.text);
    }
}

class InspectRequests : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tandra-inspect-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A scene package with a preview; `listed_preview` is what its manifest says the preview
    // holds, `preview` what the archive really holds.
    fs::path scenes_with_preview(const std::string& listed_preview, const std::string& preview) {
        const std::vector<FixtureEntry> listed{{"collection.json", R"({"scenes":[{}]})"},
                                               {"preview.png", listed_preview}};
        std::vector<FixtureEntry> entries{
            {"manifest.json", testing::manifest_text("tandra.scenes", listed, R"(,"thumbnail":"preview.png")")},
            {"collection.json", R"({"scenes":[{}]})"},
            {"preview.png", preview}};
        const fs::path path = folder_ / "show.tandrascenes";
        std::ofstream(path, std::ios::binary) << testing::zip_bytes(entries);
        return path;
    }

    json::Value inspect(const fs::path& path) {
        return parsed(bundle_request_text(
            nullptr, R"({"op":"inspect","path":")" + path.string() + "\"}"));
    }

    fs::path folder_;
};

TEST_F(InspectRequests, ThePackageIsDescribedWithItsPreviewInBase64) {
    const json::Value answer = inspect(scenes_with_preview("PNG!", "PNG!"));
    ASSERT_NE(answer.find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(*answer.find("ok"), json::Value(true));
    EXPECT_EQ(*answer.find("kind"), json::Value("tandra.scenes"));
    EXPECT_EQ(*answer.find("kind_label"), json::Value("scene collection"));
    EXPECT_EQ(*answer.find("headline"), json::Value("Import \u201cTest\u201d: 1 scene, 0 sources?"));
    EXPECT_EQ(*answer.find("signature"), parsed(R"({"state":"unsigned"})"));
    EXPECT_EQ(*answer.find("has_preview"), json::Value(true));
    EXPECT_EQ(*answer.find("preview_png"), json::Value(base64_encode("PNG!")));
    for (const char* absent : {"description", "trust", "upgraded_from", "refused", "theme_extends"}) {
        ASSERT_NE(answer.find(absent), nullptr) << absent;
        EXPECT_TRUE(answer.find(absent)->is_null()) << absent;
    }
}

TEST_F(InspectRequests, ADamagedPreviewStillAnswersWithoutThePicture) {
    const json::Value answer = inspect(scenes_with_preview("PNG!", "PNG?"));
    ASSERT_NE(answer.find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(*answer.find("has_preview"), json::Value(true));
    EXPECT_EQ(answer.find("preview_png"), nullptr);
}

TEST_F(InspectRequests, APackageErrorIsAnsweredInItsOwnWords) {
    std::ofstream(folder_ / "junk.tandrascenes") << "not a zip";
    const json::Value answer = inspect(folder_ / "junk.tandrascenes");
    ASSERT_NE(answer.find("error"), nullptr);
    EXPECT_EQ(answer.find("ok"), nullptr);
    EXPECT_FALSE(answer.find("error")->if_string()->empty());
}

TEST_F(InspectRequests, ScenesAreImportedWithoutAnOpenCollectionUnderTheConfigRoot) {
    const fs::path package = folder_ / "show.tandrascenes";
    ASSERT_TRUE(export_collection_package(new_collection(1280, 720, 30, "Intro"), package,
                                          {.name = "Late Show"}));
    const std::string request = R"({"op":"import_scenes","config_root":")" + folder_.string() +
                                R"(","path":")" + package.string() + "\"}";
    const json::Value first = parsed(bundle_request_text(nullptr, request));
    ASSERT_NE(first.find("ok"), nullptr) << json::to_compact_text(first);
    EXPECT_EQ(*first.find("dir"), json::Value((folder_ / "collections" / "late-show").string()));
    EXPECT_EQ(*first.find("scenes"), json::Value(1));
    EXPECT_EQ(*first.find("signature"), parsed(R"({"state":"unsigned"})"));
    EXPECT_TRUE(first.find("upgraded_from")->is_null());
    const json::Value second = parsed(bundle_request_text(nullptr, request));
    ASSERT_NE(second.find("ok"), nullptr) << json::to_compact_text(second);
    EXPECT_EQ(*second.find("name"), json::Value("late-show-2"));
}

TEST_F(InspectRequests, ABackupWithoutANameIsCalledTandraStudioBackupAndRestoresIntoTheConfigRoot) {
    const fs::path made = folder_ / "all.tandrabackup";
    const json::Value exported = parsed(bundle_request_text(
        nullptr, R"({"op":"export_backup","name":"","config_root":")" + (folder_ / "data").string() +
                     R"(","layout":{"docks":1},"extras":{"gradients":[]},"path":")" + made.string() + "\"}"));
    ASSERT_NE(exported.find("ok"), nullptr) << json::to_compact_text(exported);
    const json::Value inspected = inspect(made);
    EXPECT_EQ(*inspected.find("name"), json::Value("Tandra Studio backup"));
    EXPECT_EQ(*inspected.find("warnings"), json::Value(json::Array{}));
    const json::Value restored = parsed(bundle_request_text(
        nullptr, R"({"op":"restore_backup","config_root":")" + (folder_ / "elsewhere").string() +
                     R"(","path":")" + made.string() + "\"}"));
    ASSERT_NE(restored.find("ok"), nullptr) << json::to_compact_text(restored);
    EXPECT_EQ(*restored.find("layout"), parsed(R"({"docks":1})"));
    EXPECT_EQ(*restored.find("extras"), parsed(R"({"gradients":[]})"));
}

}  // namespace
}  // namespace tandra::bundle
