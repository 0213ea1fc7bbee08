#include "model/devices/source_input_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "model/state/model_state.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

TEST(SourceInputKeys, OneKeyPerIdInOrderNoneWhereNothingIsCaptured) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const auto media = [&](std::string_view type, std::string_view file) {
        const Uuid id = add_source(state, "Clip", type);
        set_source_property(state, id, "file", Value{PropertyPath{std::string(file)}});
        return id;
    };
    const Uuid a = media("tandra.media", "C:\\Clips\\A.mp4");
    const Uuid b = media("tandra.media", "c:/clips/a.mp4");  // the same file
    const Uuid picture = media("tandra.image", "c:/clips/a.mp4");
    const Uuid colour = add_source(state, "Fill");
    const Uuid removed = new_id();

    using Keys = std::vector<std::optional<std::string>>;
    const std::vector<Uuid> ids = {a, removed, colour, b, picture, a};
    const Keys keys = source_input_keys(state, ids);
    EXPECT_EQ(keys, (Keys{"tandra.media|c:/clips/a.mp4", std::nullopt, std::nullopt,
                          "tandra.media|c:/clips/a.mp4", "tandra.image|c:/clips/a.mp4",
                          "tandra.media|c:/clips/a.mp4"}));
    EXPECT_EQ(source_input_keys(state, {}), Keys{});
}

}  // namespace
}  // namespace tandra
