#include "render/frame/source_pass_model/source_pass_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

TEST(SourcePassModel, SourcesBecomePlainRecordsWithTheirTextAlpha) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid page = add_source(state, "Page", "tandra.browser");
    const Uuid media = add_source(state, "Clip", "tandra.media");
    const Uuid numbered = add_source(state, "Odd", "tandra.media");
    set_source_property(state, page, "alpha", Value{PropertyText{"opaque"}});
    set_source_property(state, numbered, "alpha", Value{int64_t{2}});
    const SourcePassInput input = source_pass_input(state);
    ASSERT_EQ(input.sources.size(), 3u);
    auto find = [&](const Uuid& id) {
        return *std::find_if(input.sources.begin(), input.sources.end(),
                             [&](const PassSource& s) { return s.id == id; });
    };
    EXPECT_EQ(find(page).type_id, "tandra.browser");
    EXPECT_EQ(find(page).name, "Page");
    EXPECT_EQ(find(page).alpha, "opaque");
    EXPECT_EQ(find(media).alpha, std::nullopt);
    EXPECT_EQ(find(numbered).alpha, std::nullopt);  // another kind counts as not set
    for (const auto& [id, scene] : state.scenes) {
        EXPECT_TRUE(input.scene_ids.contains(id));
    }
}

TEST(SourcePassModel, TheSourcesOfScenesAreUsedAndTheOthersAreNot) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = state.scenes.begin()->first;
    const Uuid shown = add_source(state, "Cam", "tandra.camera");
    const Uuid loose = add_source(state, "Spare", "tandra.camera");
    add_layer(state, scene, ItemContent{item_contents::Source{shown}});
    const SourceIds used = used_sources_of(state);
    EXPECT_TRUE(used.contains(shown));
    EXPECT_FALSE(used.contains(loose));

    // The pass keeps a runtime only for the used camera, and lets the other's device go.
    SourcePassState pass;
    LiveRecords live;
    std::vector<Uuid> released;
    SourcePassServices services;
    services.used_source_ids = [&] { return used_sources_of(state); };
    services.release_device_session = [&](const Uuid& id) { released.push_back(id); };
    update_sources_for_frame(pass, live, source_pass_input(state), services, Uuid{}, 0, false);
    EXPECT_TRUE(pass.runtimes.contains(shown));
    EXPECT_FALSE(pass.runtimes.contains(loose));
    EXPECT_TRUE(live.contains(shown));
    EXPECT_FALSE(live.contains(loose));
    EXPECT_EQ(released, std::vector<Uuid>{loose});
}

}  // namespace
}  // namespace tandra::render
