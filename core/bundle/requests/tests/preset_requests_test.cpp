// Presets through the package entry: a layer exported from one running collection and dropped
// onto a scene of another as one edit of the user's, which undo takes back; the answers' members
// as the front end reads them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bundle/requests/bundle_requests.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

TEST(PresetRequests, ALayerExportedFromOneCollectionIsDroppedOntoASceneOfAnother) {
    const fs::path root =
        fs::temp_directory_path() / ("tandra-preset-requests-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "there");
    ModelState here_state = new_collection(1920, 1080, 30, "Opening");
    const Uuid camera = tandra::testing::add_source(here_state, "Camera");
    const Uuid layer = tandra::testing::add_layer(here_state, here_state.scenes.begin()->first,
                                                  item_contents::Source{camera});
    const std::unique_ptr<ModelHandle> here_model = spawn_model(here_state, std::nullopt);
    BundleCore here{here_model.get(), root / "here"};
    const std::string package = (root / "camera.tandrapreset").string();
    const auto ask = [](BundleCore& core, const std::string& request) {
        return json::parse_json_value(bundle_request_text(&core, request)).value();
    };

    const json::Value exported =
        ask(here, R"({"op":"export_preset","layer":")" + uuid_text(layer) +
                      R"(","scene":"not an id","path":")" + package + R"("})");
    ASSERT_NE(exported.find("ok"), nullptr) << json::to_compact_text(exported);
    EXPECT_EQ(*exported.find("kind"), json::Value("source"));
    EXPECT_EQ(*exported.find("name"), json::Value("Camera"));
    EXPECT_EQ(*exported.find("bytes"), json::Value(fs::file_size(package)));
    EXPECT_EQ(*exported.find("media_files"), json::Value(0));

    ModelState there_state = new_collection(1280, 720, 30, "Stage");
    tandra::testing::add_source(there_state, "Camera");
    const Uuid stage = there_state.scenes.begin()->first;
    const std::unique_ptr<ModelHandle> there_model = spawn_model(there_state, std::nullopt);
    BundleCore there{there_model.get(), root / "there"};
    const json::Value dropped = ask(there, R"({"op":"drop_preset","scene":")" + uuid_text(stage) +
                                               R"(","path":")" + package + R"("})");
    ASSERT_NE(dropped.find("ok"), nullptr) << json::to_compact_text(dropped);
    EXPECT_EQ(*dropped.find("kind"), json::Value("source"));
    EXPECT_EQ(*dropped.find("label"), json::Value("Add preset \u201cCamera\u201d"));
    EXPECT_EQ(*dropped.find("notes"),
              json::parse_json_value(
                  R"x(["\"Camera\" is called \"Camera 2\" here (the name was taken)"])x")
                  .value());
    const std::string root_id = *dropped.find("root")->if_string();

    const std::shared_ptr<const ModelState> after = model_snapshot(*there_model);
    const Scene& placed = **after->scenes.find(stage);
    const std::vector<Item>& items = placed.layouts.begin()->second.items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<item_contents::Source>(items[0].content).source, parse_uuid_opt(root_id));
    EXPECT_EQ(undo_redo_labels(*there_model).undo,
              std::optional<std::string>("Add preset \u201cCamera\u201d"));
    ASSERT_TRUE(
        std::holds_alternative<transaction_results::Committed>(undo_and_wait(*there_model)));
    EXPECT_TRUE(model_snapshot(*there_model)
                    ->scenes.find(stage)
                    ->get()
                    ->layouts.begin()
                    ->second.items.empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace tandra::bundle
