// Transition, single-source and collection-folder questions that need no collection, asked
// through the C interface.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

TEST(TransitionQueries, AnErrorAsksForAReconnectOnlyWhenItEndsWithTheInvitation) {
    struct Case {
        const char* text;
        int32_t answer;
    };
    const Case cases[] = {
        {"Camera unplugged. Reconnect to use it", 1},
        {"Camera unplugged. Reconnect to use it\n", 1},
        {"Camera unplugged. Reconnect to use it \t", 1},
        {"Camera unplugged. Reconnect to use it.", 0},
        {"Camera unplugged. reconnect to use it", 0},
        {"Reconnect to use it later", 0},
        {"", 0},
        {"\xff Reconnect to use it", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
        EXPECT_EQ(core_error_asks_reconnect(c.text), c.answer);
        EXPECT_EQ(core_capture_needs_reconnect(c.text), c.answer) << "a capture's status line";
    }
}

TEST(TransitionQueries, ANewSourcesSoundIsPlacedByItsKindAndName) {
    struct Case {
        const char* type_id;
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"tandra.audio_input", "Mic", R"({"visibility":"public","folder":"Voice"})"},
        {"tandra.media", "Spotify", R"({"visibility":"public_drop_vod","folder":"Music"})"},
        {"tandra.media", "Intro clip", R"({"visibility":"hidden_keep_vod","folder":null})"},
        {"tandra.text", "Title", R"({"visibility":"public","folder":null})"},
        {nullptr, "Mic", R"({"error":"bad arguments"})"},
        {"tandra.media", nullptr, R"({"error":"bad arguments"})"},
        {"tandra.media", "\xff", R"({"error":"bad arguments"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name == nullptr ? "null" : c.name);
        EXPECT_EQ(take(core_audio_placement_suggest(c.type_id, c.name)), c.answer);
    }
}

TEST(TransitionQueries, TheShaderCatalogueListsEveryPackInItsFixedOrder) {
    const std::string catalog = take(core_transition_shader_catalog());
    auto value = json::parse_json_value(catalog);
    ASSERT_TRUE(value.has_value()) << catalog;
    const json::Array& entries = *value->if_array();
    ASSERT_EQ(entries.size(), 123u);
    EXPECT_TRUE(catalog.starts_with(
        R"([{"id":"advanced_mosaic","word":"pack:advanced_mosaic","name":"Advanced mosaic",)"
        R"("author":"Sergey Kosarevsky","license":"MIT","original":"AdvancedMosaic",)"
        R"("layers":true},{"id":"angular","word":"pack:angular","name":"Angular",)"))
        << catalog.substr(0, 300);
    const auto layers_of = [&](const std::string& id) -> std::optional<bool> {
        for (const json::Value& entry : entries) {
            if (*entry.find("id")->if_string() == id) {
                return *entry.find("layers")->if_bool();
            }
        }
        return std::nullopt;
    };
    EXPECT_EQ(layers_of("cube"), false);
    EXPECT_EQ(layers_of("angular"), true);
    EXPECT_EQ(layers_of("undulating_burn_out"), false);
}

TEST(TransitionQueries, ATypeWordIsDescribedWithItsStartingSettings) {
    const std::string no_such = R"x({"error":"no such type (a stinger needs its video)"})x";
    struct Case {
        const char* word;
        uint32_t duration_ms;
        std::string answer;
    };
    const Case cases[] = {
        {"cut", 0, R"({"type":"cut","duration_ms":0})"},
        {"fade", 300, R"({"type":"fade","duration_ms":300})"},
        {"fade", 25000, R"({"type":"fade","duration_ms":20000})"},
        {"pack:cube", 500, R"({"type":"pack","id":"cube","duration_ms":500})"},
        {"stinger", 300, no_such},
        {"shader", 300, no_such},
        {"pack:nothing", 300, no_such},
        {"Fade", 300, no_such},
        {"\xff", 300, no_such},
        {nullptr, 300, no_such},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word == nullptr ? "null" : c.word);
        EXPECT_EQ(take(core_transition_describe(c.word, c.duration_ms)), c.answer);
    }
}

TEST(CollectionFolders, ANameGivesItsFolderUnderTheDataFolder) {
    ScratchFolder appdata;
    const char* before = std::getenv("APPDATA");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("APPDATA", appdata.path().c_str(), 1);
    const std::string collections = appdata.path().string() + "/Dunmere/Tandra Studio/collections/";
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"My Show #2", "My-Show--2"},
        {"Café_1", "Café_1"},
        {"default", "default"},
        {nullptr, "default"},
        {"\xff", "default"},
        // Names that would stand for the collections folder itself or its parent.
        {"", "default"},
        {".", "-"},
        {"..", "--"},
        {"a/../b", "a----b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name == nullptr ? "null" : c.name);
        EXPECT_EQ(take(core_collection_folder(c.name)), collections + c.folder);
    }
    if (saved) {
        setenv("APPDATA", saved->c_str(), 1);
    } else {
        unsetenv("APPDATA");
    }
}

}  // namespace
}  // namespace tandra
