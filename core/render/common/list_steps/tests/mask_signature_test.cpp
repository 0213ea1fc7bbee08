#include "render/common/list_steps/mask_signature.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

Filter filter_of(std::string type, std::optional<Value> file = std::nullopt) {
    Filter f;
    f.type_id = std::move(type);
    if (file) {
        f.props.values.emplace("file", std::move(*file));
    }
    return f;
}

TEST(MaskFileSignature, OneCharacterPerMaskFilterSayingWhetherItsPictureIsLoaded) {
    const std::set<std::string, std::less<>> table = {"/m/loaded.png"};
    const PictureLoaded loaded = [&](std::string_view path) { return table.contains(path); };
    const Value loaded_path{PropertyPath{"/m/loaded.png"}};
    struct Row {
        const char* what;
        std::vector<Filter> filters;
        std::string want;
    };
    const std::vector<Row> rows = {
        {"a loaded mask, then one not loaded yet",
         {filter_of("tandra.filter.mask", loaded_path),
          filter_of("tandra.filter.mask", Value{PropertyPath{"/m/later.png"}})},
         "10"},
        {"no mask filters", {filter_of("tandra.filter.blur", loaded_path)}, ""},
        {"others in between add nothing",
         {filter_of("tandra.filter.glow"), filter_of("tandra.filter.mask", loaded_path),
          filter_of("tandra.filter.mask.x", loaded_path)},
         "1"},
        {"no file, an empty path, a text naming a loaded picture",
         {filter_of("tandra.filter.mask"), filter_of("tandra.filter.mask", Value{PropertyPath{""}}),
          filter_of("tandra.filter.mask", Value{PropertyText{"/m/loaded.png"}})},
         "000"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(mask_file_signature(row.filters, loaded), row.want) << row.what;
    }
}

}  // namespace
}  // namespace tandra::render
