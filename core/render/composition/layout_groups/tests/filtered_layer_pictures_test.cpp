#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render/composition/layout_groups/filtered_layer_pictures.h"

namespace tandra::render {
namespace {

Filter filter_of(std::string type_id, std::vector<std::pair<std::string, Value>> values = {},
                 bool enabled = true) {
    Filter f;
    f.type_id = std::move(type_id);
    f.enabled = enabled;
    for (auto& [key, value] : values)
        f.props.values.emplace(key, std::move(value));
    return f;
}

Filter crop_of(std::vector<std::pair<std::string, Value>> values) {
    return filter_of("tandra.filter.crop", std::move(values));
}

// Which sources' crop filters their layers' own crops draw, on a 100 x 50 picture.
TEST(FiltersAsLayerCrop, OnlyALiveSourceCutWithinItsPictureByCropsAlone) {
    struct Row {
        const char* name;
        std::string type_id;
        std::vector<Filter> filters;
        std::optional<CropPx> want;
    };
    const std::vector<Row> rows = {
        {"a display capture's crop",
         "tandra.display_capture",
         {crop_of({{"left", Value(10.0)}, {"right", Value(30.0)}, {"top", Value(5.0)}})},
         CropPx{10, 5, 30, 0}},
        {"two crops, the second cutting what the first left",
         "tandra.camera",
         {crop_of({{"left", Value(10.0)}}),
          crop_of({{"left", Value(5.0)}, {"bottom", Value(8.0)}})},
         CropPx{15, 0, 0, 8}},
        {"a crop beside a sound filter and a disabled blur",
         "tandra.media",
         {filter_of("tandra.filter.gain"), filter_of("tandra.filter.blur", {}, false),
          crop_of({{"right", Value(40.0)}})},
         CropPx{0, 0, 40, 0}},
        {"a crop that pads",
         "tandra.display_capture",
         {crop_of({{"left", Value(-4.0)}})},
         std::nullopt},
        {"a crop beside a colour filter",
         "tandra.display_capture",
         {crop_of({{"left", Value(10.0)}}), filter_of("tandra.filter.color_correction")},
         std::nullopt},
        {"no crop", "tandra.display_capture", {filter_of("tandra.filter.gain")}, std::nullopt},
        {"a picture file's crop", "tandra.image", {crop_of({{"left", Value(10.0)}})}, std::nullopt},
        {"a text's crop", "tandra.text", {crop_of({{"left", Value(10.0)}})}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Source source;
        source.type_id = row.type_id;
        source.filters = row.filters;
        EXPECT_EQ(filters_as_layer_crop(source, 100, 50), row.want);
    }
}

}  // namespace
}  // namespace tandra::render
