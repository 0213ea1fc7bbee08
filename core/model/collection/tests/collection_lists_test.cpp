#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/testing/record_test_support.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_lists.h"
#include "model/state/model_state.h"
#include "model/records/sources/source.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

Uuid id(uint8_t first, uint8_t last) {
    return Uuid{{first, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, last}};
}

TEST(CollectionLists, RecordsComeInIdByteOrderWhateverTheOrderOfCreation) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    for (const Uuid& source_id : {id(0x80, 1), id(0x01, 9), id(0xff, 0), id(0x01, 2)}) {
        Source source;
        source.id = source_id;
        source.name = test_name("s" + uuid_text(source_id));
        source.type_id = "tandra.color";
        state.sources = std::move(state.sources).set(source_id, share(std::move(source)));
    }
    std::vector<Uuid> written;
    for (const Source& source : source_records(state.sources)) {
        written.push_back(source.id);
    }
    EXPECT_EQ(written, (std::vector<Uuid>{id(0x01, 2), id(0x01, 9), id(0x80, 1), id(0xff, 0)}));
    EXPECT_TRUE(scene_divider_records(state.scene_dividers).empty());
}

TEST(CollectionLists, GroupsKeepOnlyIdsThatAreStillScenes) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid kept = add_scene(state, "Group");
    const Uuid first = state.scenes.begin()->first;
    state.obs_groups = IdSet{}.set(id(0, 1), {}).set(kept, {}).set(first, {});
    EXPECT_EQ(obs_group_ids(state.obs_groups, state.scenes), (std::vector<Uuid>{first, kept}));
    state.obs_groups = IdSet{}.set(id(0, 1), {});
    EXPECT_EQ(obs_group_ids(state.obs_groups, state.scenes), std::nullopt);
    // And so the file has no such member at all.
    const std::string text = *serialize_collection(state, "2026-01-01T00:00:00Z");
    EXPECT_EQ(text.find("obs_groups"), std::string::npos);
    EXPECT_NE(text.find("\"scene_dividers\": []"), std::string::npos);
}

}  // namespace
}  // namespace tandra
