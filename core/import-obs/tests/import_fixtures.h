#pragma once
// What the import tests share: reading a fixture's text and importing a collection written in
// the test. Qualified by `fx::`, since the test files are compiled in batches.

#include <gtest/gtest.h>

#include <cstdlib>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/collection_import.h"
#include "json/text_reader.h"

namespace tandra::fx {

inline json::Value parsed(std::string_view text) {
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? std::move(*value) : json::Value{};
}

inline ImportedCollection imported(std::string_view text) {
    ImportOptions options;
    options.locate_file = [](std::string_view path) { return std::optional<std::string>(path); };
    std::expected<ImportedCollection, std::string> done = import_obs_collection(text, options);
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error());
    if (!done) {
        std::abort();
    }
    return std::move(*done);
}

inline const Scene* scene_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, scene] : state.scenes) {
        if (scene->name.text() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

inline const Source* source_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, source] : state.sources) {
        if (source->name.text() == name) {
            return source.get();
        }
    }
    return nullptr;
}

inline const std::vector<Item>& layers_of(const ModelState& state, std::string_view scene) {
    static const std::vector<Item> none;
    const Scene* found = scene_named(state, scene);
    if (found == nullptr || found->layouts.empty()) {
        ADD_FAILURE() << "no layers in " << scene;
        return none;
    }
    return found->layouts.begin()->second.items;
}

}  // namespace tandra::fx
