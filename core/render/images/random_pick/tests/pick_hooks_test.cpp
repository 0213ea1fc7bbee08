// The frame pass's shown-source tracking driving the picks: a picture source coming onto the main
// program picks again unless its last pick is under a second old, and other renders pick nothing.

#include "render/images/random_pick/pick_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "json/text_reader.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

struct Ticks {
    fs::path dir = fs::path(::testing::TempDir()) / "tandra-pick-hooks";
    FolderListings folders{false};
    RandomPickTable table;
    std::map<Uuid, Source> sources;
    ShownSources shown;
    Uuid canvas = *parse_uuid_opt("7d444840-9dc0-11d1-b245-5ffdce74fad2");

    Ticks() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name : {"a.png", "b.png"}) {
            std::ofstream(dir / name) << "x";
        }
    }
    ~Ticks() { fs::remove_all(dir); }

    Uuid picking_source(const char* id_text) {
        Source s;
        s.id = *parse_uuid_opt(id_text);
        s.type_id = "tandra.image";
        s.props.values.emplace("random_pick", Value{true});
        const std::string list =
            R"([")" + (dir / "a.png").string() + R"(", ")" + (dir / "b.png").string() + R"("])";
        s.props.values.emplace("files", Value{PropertyOpaque{*json::parse_json_value(list)}});
        sources.emplace(s.id, s);
        return s.id;
    }

    void tick(const IdSet& visible, int64_t at_ms, bool main_program = true) {
        const RandomPickHooks hooks = random_pick_hooks(
            [this](const Uuid& id) -> const Source* {
                const auto found = sources.find(id);
                return found == sources.end() ? nullptr : &found->second;
            },
            folders, table);
        track_shown_sources(
            shown, {canvas, main_program}, visible, {}, at_ms, [](const Uuid&) { return true; },
            hooks);
    }

    std::optional<std::string> current(const Uuid& id) {
        const auto entry = table.entry(id);
        return entry ? entry->current : std::nullopt;
    }
};

TEST(PickHooks, ASourceBackOnTheProgramPicksAgainUnlessItsPickIsFresh) {
    Ticks t;
    const Uuid picture = t.picking_source("0f8fad5b-d9cb-469f-a165-70867728950e");
    t.tick({picture}, 10'000);
    const std::optional<std::string> first = t.current(picture);
    ASSERT_TRUE(first);
    EXPECT_TRUE(t.table.entry(picture)->shown);

    t.tick({}, 10'300);
    EXPECT_FALSE(t.table.entry(picture)->shown) << "left the program";
    t.tick({picture}, 10'600);
    EXPECT_EQ(t.current(picture), first) << "back within a second of the pick";

    t.tick({}, 10'700);
    t.tick({picture}, 12'000);
    ASSERT_TRUE(t.current(picture));
    EXPECT_NE(t.current(picture), first) << "a second later: the other picture";
}

TEST(PickHooks, OtherRendersAndUnknownSourcesPickNothing) {
    Ticks t;
    const Uuid picture = t.picking_source("0f8fad5b-d9cb-469f-a165-70867728950e");
    t.tick({picture}, 10'000, false);
    EXPECT_FALSE(t.table.entry(picture).has_value()) << "not the main program";

    const Uuid gone = *parse_uuid_opt("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    t.tick({gone}, 11'000);
    EXPECT_FALSE(t.table.entry(gone).has_value());
}

}  // namespace
}  // namespace tandra::render
