#include "render/sources/capture_specs/capture_specs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

struct SourceFixture {
    explicit SourceFixture(std::string type) {
        source.type_id = std::move(type);
        source.id = *parse_uuid("0123abcd-0000-0000-0000-00000000000f");
    }
    SourceFixture& prop(std::string key, Value value) {
        source.props.values.insert_or_assign(std::move(key), std::move(value));
        return *this;
    }
    SourceFixture& kept(json::Object object, std::string id = "") {
        if (!id.empty()) {
            prop("obs_id", PropertyText{id});
        }
        return prop("obs_settings", PropertyOpaque{json::Value(std::move(object))});
    }
    Source source;
};

constexpr const char* game = "tandra.game_capture";
constexpr const char* window = "tandra.window_capture";
constexpr const char* display = "tandra.display_capture";
const std::string good_window = "Title:Class:game.exe";

TEST(CaptureWindows, PriorityDefaultsAndKinds) {
    struct Case {
        const char* name;
        SourceFixture fixture;
        uint8_t priority;
    };
    std::vector<Case> cases = {
        {"a game capture without obs_id", SourceFixture(game).kept({{"window", good_window}}), 2},
        {"a window capture", SourceFixture(window).kept({{"window", good_window}}), 0},
        {"imported as game_capture",
         SourceFixture(window).kept({{"window", good_window}}, "game_capture"), 2},
        {"kept 1.5 ignored", SourceFixture(game).kept({{"window", good_window}, {"priority", 1.5}}),
         2},
        {"kept 1", SourceFixture(game).kept({{"window", good_window}, {"priority", 1}}), 1},
        {"own 7 is 0",
         SourceFixture(game).prop("priority", int64_t{7}).kept({{"window", good_window}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto spec = read_window_spec(c.fixture.source);
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->spec.match_mode, c.priority);
        EXPECT_EQ(spec->game, c.fixture.source.type_id == game);
        EXPECT_EQ(spec->spec.exe, "game.exe");
    }
}

TEST(CaptureWindows, WhereTheWindowComesFrom) {
    // An empty own "window" falls back to the kept one.
    auto fallback = read_window_spec(SourceFixture(window)
                                         .prop("window", PropertyText{""})
                                         .kept({{"window", good_window}})
                                         .source);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->spec.title, "Title");
    // A bad own "window" gives none, whatever the kept settings say.
    const Source bad = SourceFixture(window)
                           .prop("window", PropertyText{"only:two"})
                           .kept({{"window", good_window}})
                           .source;
    EXPECT_FALSE(read_window_spec(bad));
    const auto failed = read_capture_spec(bad, 60, std::nullopt, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "No window chosen");
    // The old form: CR LF pieces, the second the title, the third the class, priority 0.
    const auto old =
        read_window_spec(SourceFixture(game)
                             .kept({{"capture_window", "x\r\nMy Game\r\nGameClass\r\ndropped"}})
                             .source);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->spec.title, "My Game");
    EXPECT_EQ(old->spec.class_name, "GameClass");
    EXPECT_EQ(old->spec.exe, "");
    EXPECT_EQ(old->spec.match_mode, 0);
}

TEST(CaptureWindows, FollowingTheGameInFront) {
    EXPECT_TRUE(is_auto_game_capture(SourceFixture(game).source));
    EXPECT_TRUE(
        is_auto_game_capture(SourceFixture(game).prop("capture_mode", PropertyEnum{"any"}).source));
    EXPECT_FALSE(is_auto_game_capture(
        SourceFixture(game).prop("capture_mode", PropertyText{"window"}).source));
    EXPECT_FALSE(
        is_auto_game_capture(SourceFixture(game).kept({{"capture_mode", "window"}}).source));
    EXPECT_FALSE(
        is_auto_game_capture(SourceFixture(game).prop("window", PropertyText{good_window}).source));
    EXPECT_FALSE(is_auto_game_capture(SourceFixture(window).source));

    const Source following = SourceFixture(game).source;
    const auto waiting = read_capture_spec(following, 60, std::nullopt, {});
    ASSERT_FALSE(waiting);
    EXPECT_EQ(waiting.error(), "Waiting for a game: start one, or bring it to the front");
    const CaptureWindow front{{"Front", "Cls", "front.exe", 0}, true};
    const auto spec = read_capture_spec(following, 60, front, {});
    ASSERT_TRUE(spec);
    EXPECT_EQ(std::get<CaptureWindow>(spec->target),
              (CaptureWindow{{"Front", "Cls", "front.exe", 2}, false}));
    EXPECT_FALSE(spec->capture_key);
}

TEST(CaptureSpecs, SwitchesRateAndKey) {
    auto spec = read_capture_spec(SourceFixture(window)
                                      .prop("window", PropertyText{good_window})
                                      .prop("pick", int64_t{3})
                                      .source,
                                  0, std::nullopt, {});
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->fps, 1u);
    EXPECT_TRUE(spec->cursor);
    EXPECT_TRUE(spec->client_area);
    EXPECT_FALSE(spec->share_windows);
    EXPECT_EQ(spec->capture_key, "0123abcd-0000-0000-0000-00000000000f#3");
    spec = read_capture_spec(
        SourceFixture(window)
            .kept({{"window", good_window}, {"show_cursor", false}, {"client_area", false}},
                  "xshm_input")
            .source,
        300, std::nullopt, {});
    EXPECT_EQ(spec->fps, 240u);
    EXPECT_FALSE(spec->cursor);
    EXPECT_FALSE(spec->client_area);
    EXPECT_EQ(spec->capture_key, "0123abcd-0000-0000-0000-00000000000f#0");
    spec = read_capture_spec(SourceFixture(window)
                                 .kept({{"window", good_window}, {"ShowCursor", false}},
                                       "pipewire-screen-capture-source")
                                 .source,
                             60, std::nullopt, {});
    EXPECT_FALSE(spec->cursor);
    EXPECT_TRUE(spec->share_windows);
}

TEST(CaptureSpecs, Displays) {
    const std::vector<CaptureDisplay> two = {{"DP-1", false}, {"HDMI-1", true}};
    auto target = [&](const Source& s, std::span<const CaptureDisplay> list) {
        const auto spec = read_capture_spec(s, 60, std::nullopt, list);
        return spec ? std::get<std::string>(spec->target) : "error: " + spec.error();
    };
    EXPECT_EQ(target(SourceFixture(display).prop("display", PropertyText{"DP-2"}).source, two),
              "DP-2");
    EXPECT_EQ(target(SourceFixture(display).kept({{"monitor_id", "DP-3"}}).source, two), "DP-3");
    EXPECT_EQ(target(SourceFixture(display).kept({{"monitor_id", "DUMMY"}}).source, two), "HDMI-1");
    EXPECT_EQ(target(SourceFixture(display).kept({{"screen", 0}}).source, two), "DP-1");
    EXPECT_EQ(
        target(SourceFixture(display).kept({{"monitor_id", "DUMMY"}, {"screen", 5}}).source, two),
        "error: No display to capture");
    EXPECT_EQ(target(SourceFixture(display).source, {}), "error: No display to capture");
    const std::vector<CaptureDisplay> none_primary = {{"A", false}, {"B", false}};
    EXPECT_EQ(target(SourceFixture(display).source, none_primary), "A");
}

TEST(CaptureSpecs, TheAudioEnginesWindowAndTheFollowedTable) {
    const auto no_program = audio_window_spec(
        SourceFixture(window).kept({{"capture_window", "x\r\nTitle\r\nClass"}}).source);
    ASSERT_FALSE(no_program);
    EXPECT_EQ(no_program.error(),
              "its window doesn't say which program it belongs to: add the program's sound with "
              "Application audio");
    EXPECT_EQ(audio_window_spec(SourceFixture(window).source).error(), "no window chosen");
    SourceFixture following(game);
    following.source.id = *parse_uuid("99999999-0000-0000-0000-000000000001");
    EXPECT_EQ(audio_window_spec(following.source).error(),
              "waiting for a game: start one, or bring it to the front");
    set_followed_game(following.source.id, CaptureWindow{{"G", "C", "g.exe", 0}, true});
    const auto heard = audio_window_spec(following.source);
    ASSERT_TRUE(heard);
    EXPECT_EQ(*heard, (CaptureWindow{{"G", "C", "g.exe", 2}, false}));
    set_followed_game(following.source.id, std::nullopt);
    EXPECT_FALSE(followed_game_lookup(following.source.id));
    set_followed_game(following.source.id, std::nullopt);  // nothing there: nothing happens
    EXPECT_FALSE(followed_game_lookup(following.source.id));
}

}  // namespace
}  // namespace tandra::render
