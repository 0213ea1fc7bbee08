#include "render/common/selections/source_selections.h"

#include <gtest/gtest.h>

#include <set>

namespace tandra::render {
namespace {

Uuid id_of(uint8_t first, uint8_t last = 0) {
    Uuid id;
    id.bytes[0] = first;
    id.bytes[15] = last;
    return id;
}

SourceView source(Uuid id, std::string_view type, std::span<const NamedSetting> props = {}) {
    return SourceView{id, type, props, {}};
}

TEST(SourceSelections, AnEmptySnapshotSelectsNothing) {
    SnapshotView empty;
    EXPECT_TRUE(input_overlay_sources(empty).empty());
    EXPECT_TRUE(input_overlay_configs(empty).empty());
    EXPECT_TRUE(clip_wall_source_ids(empty).empty());
    EXPECT_TRUE(
        camera_open_candidates(empty, id_of(1), [](const Uuid&) { return true; }, {}).empty());
}

TEST(SourceSelections, OverlaysNeedTheExactTypeAndAConfigText) {
    NamedSetting config[] = {{"config", SettingKind::text, " {\"keys\": 1} "}};
    NamedSetting blank[] = {{"config", SettingKind::text, "   "}};
    NamedSetting as_path[] = {{"config", SettingKind::path, "/tmp/overlay.json"}};
    NamedSetting as_enum[] = {{"config", SettingKind::enumeration, "x"}};
    // Given out of id order: the walk still goes by ascending id (big-endian bytes).
    SourceView sources[] = {source(id_of(9), "tandra.input_overlay", as_path),
                            source(id_of(2), "tandra.input_overlay", config),
                            source(id_of(3), "tandra.input_overlay"),
                            source(id_of(4), "tandra.input_overlay", blank),
                            source(id_of(5), "tandra.input_overlay", as_enum),
                            source(id_of(6), "tandra.input_overlayx", config),
                            source(id_of(7), "Tandra.Input_Overlay", config),
                            source(id_of(1, 0xFF), "tandra.clip_wall")};
    SnapshotView snapshot{sources, {}};
    std::vector<Uuid> listed;
    for (const SourceView* overlay : input_overlay_sources(snapshot)) {
        listed.push_back(overlay->id);
    }
    EXPECT_EQ(listed, (std::vector<Uuid>{id_of(2), id_of(3), id_of(4), id_of(5), id_of(9)}));
    EXPECT_EQ(input_overlay_configs(snapshot),
              (std::vector<InputOverlayConfig>{{id_of(2), " {\"keys\": 1} "},
                                               {id_of(9), "/tmp/overlay.json"}}));
    EXPECT_EQ(clip_wall_source_ids(snapshot), std::vector<Uuid>{id_of(1, 0xFF)});
}

TEST(SourceSelections, CamerasOpenTogetherByIdOrderAndRendererEntries) {
    const Uuid opening = id_of(5);
    SourceView sources[] = {source(id_of(1), "tandra.camera"), source(id_of(2), "tandra.camera"),
                            source(opening, "tandra.camera"),  source(id_of(6), "tandra.camera"),
                            source(id_of(7), "tandra.camera"), source(id_of(8), "tandra.camera"),
                            source(id_of(9), "tandra.camera"), source(id_of(3), "tandra.media")};
    SnapshotView snapshot{sources, {}};
    std::set<Uuid> wanted{id_of(1), opening, id_of(6), id_of(7), id_of(8), id_of(3)};
    auto is_wanted = [&](const Uuid& id) { return wanted.contains(id); };
    auto entry_of = [&](const Uuid& id) -> std::optional<SourceEntryState> {
        if (id == id_of(6)) {
            return SourceEntryState{1, false};
        }
        if (id == id_of(7)) {
            return SourceEntryState{3, false};  // state 3 without a capture: not taken
        }
        if (id == id_of(8)) {
            return SourceEntryState{3, true};
        }
        return std::nullopt;
    };
    std::vector<Uuid> taken;
    for (const SourceView* camera :
         camera_open_candidates(snapshot, opening, is_wanted, entry_of)) {
        taken.push_back(camera->id);
    }
    // 1 sorts below the opening camera and is taken without an entry; 2 is not wanted; 9 has no
    // entry; the opening camera itself never.
    EXPECT_EQ(taken, (std::vector<Uuid>{id_of(1), id_of(6), id_of(8)}));

    // The request builder may give nothing for a camera: it is skipped.
    auto requests = cameras_to_open(snapshot, opening, is_wanted, entry_of,
                                    [](const SourceView& camera) -> std::optional<int> {
                                        if (camera.id == id_of(6)) {
                                            return std::nullopt;
                                        }
                                        return camera.id.bytes[0];
                                    });
    EXPECT_EQ(requests, (std::vector<int>{1, 8}));
    EXPECT_TRUE(camera_open_candidates(
                    snapshot, opening, [](const Uuid&) { return false; }, entry_of)
                    .empty());
}

TEST(SourceSelections, IdsInModelKeepSourcesAndScenesInTheirOrder) {
    SourceView sources[] = {source(id_of(1), "tandra.camera")};
    SceneView scenes[] = {{id_of(2), {}}};
    SnapshotView snapshot{sources, scenes};
    std::vector<Uuid> ids{id_of(3), id_of(2), id_of(1), id_of(2)};
    EXPECT_EQ(ids_in_model(ids, snapshot), (std::vector<Uuid>{id_of(2), id_of(1), id_of(2)}));
}

}  // namespace
}  // namespace tandra::render
