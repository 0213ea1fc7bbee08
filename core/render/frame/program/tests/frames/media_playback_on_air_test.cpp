// Media sources on air through the clock's renderer with its own phases, playing clips FFmpeg
// writes here: where each player is, told to the media status table every frame; a list that
// played to its end plays again when asked; a player opened out of view goes on from the picture
// it showed all along; a player unloaded while hidden is not opened again until shown; pictures
// drawn apart leave a player on air playing on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/feeds/media_feed_statuses.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "media/test_tones/test_tones.h"
#include "model/edit/commands/command_apply.h"
#include "model/state/model_queries.h"
#include "render/frame/frame_signal/frame_signal.h"
#include "render/frame/node_preview/node_preview.h"
#include "render/frame/source_pass/playlist_order.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::clip_testing;

// The member `name` of the source's status record, as compact JSON text; "none" without one.
std::string status_member(const clock::MediaFeedStatuses& statuses, const Uuid& source,
                          std::string_view name) {
    const std::optional<json::Value> status = statuses.status_of(source);
    if (!status) {
        return "none";
    }
    const json::Value* member = status->find(name);
    return member == nullptr ? "missing" : json::to_compact_text(*member);
}

// How many times `line` was said in `said`.
size_t times_said(const std::string& said, std::string_view line) {
    size_t times = 0;
    for (size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1)) {
        ++times;
    }
    return times;
}

// A list of two clips, red then blue, 0.4 s each, not looping.
struct TwoClipList {
    std::shared_ptr<clock::MediaFeedStatuses> statuses =
        std::make_shared<clock::MediaFeedStatuses>();
    CommandRig commands;
    Rig rig{[](const Source& source) { return clock::open_live_feed(source); }, commands.inbox,
            statuses};
    TwoClipList() {
        const std::string first = one_colour_clip(rig, "red.mkv", clip_red, 10);
        const std::string second = one_colour_clip(rig, "blue.mkv", clip_blue, 10);
        rig.add_live("tandra.media", "file", first);
        set_media_files(rig, {first, second});
    }
    std::string member(std::string_view name) const {
        return status_member(*statuses, rig.source, name);
    }
    // Frames until the list has played to its end (bounded by 30 s of wall time).
    void play_to_the_end() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (member("state") != "\"ended\"" && std::chrono::steady_clock::now() < deadline) {
            rig.frame_pixels(rig.now_ms += 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(member("state"), "\"ended\"");
    }
};

TEST(MediaStatusOnAir, TheStatusFollowsThePlayerThroughItsListToItsEnd) {
    TwoClipList list;
    list.rig.shows_soon(red, start_ms);
    EXPECT_EQ(list.member("state"), "\"playing\"");
    EXPECT_EQ(list.member("item"), "0");
    EXPECT_EQ(list.member("item_name"), "\"red.mkv\"");
    EXPECT_EQ(list.member("items"), "2");
    EXPECT_EQ(list.member("duration_ms"), "400") << "10 frames at 25 a second";
    EXPECT_EQ(list.member("on_air"), "true");
    EXPECT_EQ(list.member("looping"), "false");
    EXPECT_EQ(list.member("error"), "null");

    list.rig.shows_soon(blue, list.rig.now_ms);
    EXPECT_EQ(list.member("item"), "1");
    EXPECT_EQ(list.member("item_name"), "\"blue.mkv\"");
    list.play_to_the_end();
    EXPECT_EQ(list.member("position_ms"), "400") << "an ended item stands at its end";
    EXPECT_EQ(list.member("error"), "\"The playlist has finished\"");

    change_layer(list.rig.state, list.rig.scene, list.rig.layer,
                 [](Item& item) { item.visible = false; });
    list.rig.frame_pixels(list.rig.now_ms += 20);
    EXPECT_EQ(list.member("on_air"), "false") << "its layer hidden";
    edit_scene(list.rig.state, list.rig.scene, [&](Scene& scene) {
        for (auto& [canvas, layout] : scene.layouts) {
            std::erase_if(layout.items,
                          [&](const Item& item) { return item.id == list.rig.layer; });
        }
    });
    list.rig.state.sources = list.rig.state.sources.erase(list.rig.source);
    list.rig.frame_pixels(list.rig.now_ms += 20);
    EXPECT_EQ(list.member("state"), "none") << "a source that went is forgotten";
}

// One clip plays round and round: its status says each time it comes round, which a switcher
// that moves on when its media ends takes as the media's end.
TEST(MediaStatusOnAir, AClipThatLoopsTellsThePassItIsOn) {
    auto statuses = std::make_shared<clock::MediaFeedStatuses>();
    CommandRig commands;
    Rig rig{[](const Source& source) { return clock::open_live_feed(source); }, commands.inbox,
            statuses};
    rig.add_live("tandra.media", "file", one_colour_clip(rig, "red.mkv", clip_red, 10));
    rig.shows_soon(red, start_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "looping"), "true");
    EXPECT_EQ(statuses->pass_of(rig.source), std::optional<uint64_t>(0));
    // Frames 20 ms apart until it came round (bounded by 30 s of wall time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (statuses->pass_of(rig.source).value_or(0) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        rig.frame_pixels(rig.now_ms += 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(statuses->pass_of(rig.source).value_or(0), 1u);
    EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"playing\"");
}

// A list item that is not there is passed over without a word while the next plays; a list
// that opens nothing tells the first item's reason.
TEST(MediaStatusOnAir, AMissingItemIsPassedOverAndOnlyAListThatPlaysNothingSaysWhy) {
    auto statuses = std::make_shared<clock::MediaFeedStatuses>();
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, {}, statuses);
    const std::string gone = (rig.folder.path() / "gone.mkv").string();
    const std::string red_clip = one_colour_clip(rig, "red.mkv", clip_red, 10);
    rig.add_live("tandra.media", "file", red_clip);
    set_media_files(rig, {gone, red_clip});
    rig.shows_soon(red, start_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "error"), "null");

    set_media_files(rig, {gone, (rig.folder.path() / "also gone.mkv").string()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status_member(*statuses, rig.source, "error") == "null" &&
           std::chrono::steady_clock::now() < deadline) {
        rig.frame_pixels(rig.now_ms += 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(status_member(*statuses, rig.source, "error"),
              "\"\\\"gone.mkv\\\" isn't on this computer\"");
}

TEST(MediaStatusOnAir, AMediaSourceWithoutAFileIsStoppedAndSaysWhy) {
    auto statuses = std::make_shared<clock::MediaFeedStatuses>();
    Rig rig([](const Source& source) { return clock::open_live_feed(source); }, {}, statuses);
    rig.source = add_source(rig.state, "No file", "tandra.media");
    rig.layer = add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    rig.frame_pixels(start_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"stopped\"");
    EXPECT_EQ(status_member(*statuses, rig.source, "error"), "\"No file chosen\"");
    EXPECT_EQ(status_member(*statuses, rig.source, "items"), "0");
}

TEST(MediaStatusOnAir, PauseAndStopAreTold) {
    TwoClipList list;
    list.rig.shows_soon(red, start_ms);
    list.commands.command(list.rig.source, render::MediaCommandTag::pause);
    list.rig.frame_pixels(list.rig.now_ms += 100);
    EXPECT_EQ(list.member("state"), "\"paused\"");
    const std::string paused_at = list.member("position_ms");
    list.rig.frame_pixels(list.rig.now_ms += 100);
    EXPECT_EQ(list.member("position_ms"), paused_at) << "a paused position stands still";
    list.commands.command(list.rig.source, render::MediaCommandTag::stop);
    list.rig.frame_pixels(list.rig.now_ms += 100);
    EXPECT_EQ(list.member("state"), "\"stopped\"");
    list.commands.command(list.rig.source, render::MediaCommandTag::play);
    list.rig.frame_pixels(list.rig.now_ms += 100);
    EXPECT_EQ(list.member("state"), "\"playing\"");
}

// A seek moves the file playing to the asked time through its own player, paused or not: the
// file is not opened again, and a paused status stands at the time asked.
TEST(MediaStatusOnAir, ASeekMovesThePlayingFileWithoutOpeningItAgain) {
    auto statuses = std::make_shared<clock::MediaFeedStatuses>();
    CommandRig commands;
    Rig rig{[](const Source& source) { return clock::open_live_feed(source); }, commands.inbox,
            statuses};
    const std::string clip = (rig.folder.path() / "colours.mkv").string();
    write_colour_clip(clip, {clip_red, clip_blue});  // 0.4 s of each
    rig.add_live("tandra.media", "file", clip);
    ::testing::internal::CaptureStderr();
    rig.shows_soon(red, start_ms);
    commands.command(rig.source, render::MediaCommandTag::pause);
    rig.frame_pixels(rig.now_ms += 20);
    commands.command(rig.source, render::MediaCommandTag::seek, 600);
    rig.shows_soon(blue, rig.now_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"paused\"");
    EXPECT_EQ(status_member(*statuses, rig.source, "position_ms"), "600");
    commands.command(rig.source, render::MediaCommandTag::seek, 100);
    rig.shows_soon(red, rig.now_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "position_ms"), "100");
    commands.command(rig.source, render::MediaCommandTag::play);
    commands.command(rig.source, render::MediaCommandTag::seek, 500);
    rig.shows_soon(blue, rig.now_ms);
    EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"playing\"");
    rig.renderer.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(times_said(said, "media: \"colours.mkv\": video "), 1u)
        << "the file opened once: " << said;
}

// A sound alone on air with a text beside it: the window's pictures of the text, drawn apart
// on a private copy of the collection whose scene shows the text only, leave the player as the
// program has it. It plays on through them (never held, never started over, its file opened
// once), its step still runs every tick, and a command sent meanwhile reaches it all the same.
TEST(MediaStatusOnAir, PicturesDrawnApartLeaveThePlayerOnAirPlayingOn) {
    auto statuses = std::make_shared<clock::MediaFeedStatuses>();
    CommandRig commands;
    Rig rig{[](const Source& source) { return clock::open_live_feed(source); }, commands.inbox,
            statuses};
    ASSERT_TRUE(rig.renderer);
    const auto tone = rig.folder.path() / "tone.wav";
    write_test_tone(tone, {.rate = 48000, .channels = 2, .seconds = 1});
    rig.add_live("tandra.media", "file", tone.string());
    set_source_property(rig.state, rig.source, "loop", Value(true));
    const Uuid text = add_source(rig.state, "Title", "tandra.text");
    set_source_property(rig.state, text, "text", Value(PropertyText{"Now playing"}));
    add_layer(rig.state, rig.scene, item_contents::Source{text});
    const auto text_picture = [&] {
        const render::PreviewIds ids{new_id(), new_id(), new_id(), new_id()};
        render::PreviewAsk ask;
        ask.node = text;
        Result<ModelState> copy =
            render::preview_collection(rig.state, {frame_width, frame_height}, ask, ids);
        ASSERT_TRUE(copy) << copy.error().message;
        auto model = std::make_shared<const ModelState>(std::move(*copy));
        auto drawn = rig.renderer->draw_scene_picture(model, main_canvas(*model)->id, ids.scene,
                                                      rig.now_ms, frame_width, frame_height);
        ASSERT_TRUE(drawn) << drawn.error().message;
    };
    // How far it has played: its rounds of the loop and the time into the round playing (a
    // player opening its file again tells no length yet: 0).
    const auto played_ms = [&] {
        const auto number = [&](std::string_view name) -> uint64_t {
            return std::strtoull(status_member(*statuses, rig.source, name).c_str(), nullptr, 10);
        };
        return statuses->pass_of(rig.source).value_or(0) * number("duration_ms") +
               number("position_ms");
    };

    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(poll_until([&] {
        rig.frame_pixels(rig.now_ms += 20);
        return status_member(*statuses, rig.source, "state") == "\"playing\"" &&
               status_member(*statuses, rig.source, "duration_ms") != "null";
    })) << status_member(*statuses, rig.source, "state");
    const uint64_t from = played_ms();
    uint64_t last = from;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        text_picture();
        EXPECT_TRUE(rig.renderer->sources_step_every_tick()) << "a sound alone in view";
        rig.frame_pixels(rig.now_ms += 150);
        EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"playing\"");
        const uint64_t now = played_ms();
        EXPECT_GE(now, last) << "it plays on, never from its start again";
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // its decoder gets on
    }
    EXPECT_GT(last, from) << "it went on playing";

    commands.command(rig.source, render::MediaCommandTag::pause);
    text_picture();
    rig.frame_pixels(rig.now_ms += 20);
    EXPECT_EQ(status_member(*statuses, rig.source, "state"), "\"paused\"");
    rig.renderer.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(times_said(said, "media: \"tone.wav\": no picture, sound 48000 Hz 2 ch"), 1u)
        << "the file opened once: " << said;
}

// A list that ended on its last picture plays again from its first item when played, when a
// layer showing it is restarted, or when it comes back into view; with "restart_when_shown" off
// it stays at its end when shown again.
enum class Again { play, layer_restart, shown_again, shown_again_without_restart };

struct AgainCase {
    Again how;
    bool plays_again;
    const char* name;
    friend void PrintTo(const AgainCase& c, std::ostream* out) { *out << c.name; }
};

class EndedList : public ::testing::TestWithParam<AgainCase> {};

TEST_P(EndedList, PlaysAgainFromItsFirstItemWhenAsked) {
    TwoClipList list;
    Rig& rig = list.rig;
    set_source_property(rig.state, rig.source, "clear_when_done", Value(false));
    if (GetParam().how == Again::shown_again_without_restart) {
        set_source_property(rig.state, rig.source, "restart_when_shown", Value(false));
    }
    rig.shows_soon(red, start_ms);
    list.play_to_the_end();
    EXPECT_TRUE(near(Rig::at(rig.frame_pixels(rig.now_ms += 200), 0, 0), blue))
        << "the last picture stays";
    switch (GetParam().how) {
        case Again::play:
            list.commands.command(rig.source, render::MediaCommandTag::play);
            break;
        case Again::layer_restart:
            rig.state.item_stamps.insert_or_assign(rig.layer, ItemStamps{0, next_stamp()});
            break;
        case Again::shown_again:
        case Again::shown_again_without_restart:
            change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
            rig.frame_pixels(rig.now_ms += 100);
            change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = true; });
            break;
    }
    if (GetParam().plays_again) {
        rig.shows_soon(red, rig.now_ms);
        EXPECT_EQ(list.member("state"), "\"playing\"");
        return;
    }
    for (int n = 0; n < 10; ++n) {
        EXPECT_TRUE(near(Rig::at(rig.frame_pixels(rig.now_ms += 100), 0, 0), blue));
    }
    EXPECT_EQ(list.member("state"), "\"ended\"");
}

INSTANTIATE_TEST_SUITE_P(Asks, EndedList,
                         ::testing::Values(AgainCase{Again::play, true, "Played"},
                                           AgainCase{Again::layer_restart, true, "LayerRestarted"},
                                           AgainCase{Again::shown_again, true, "ShownAgain"},
                                           AgainCase{Again::shown_again_without_restart, false,
                                                     "ShownAgainWithoutRestart"}),
                         [](const ::testing::TestParamInfo<AgainCase>& info) {
                             return std::string(info.param.name);
                         });

// At its end a list shows nothing unless its source keeps the last picture, whichever way that
// is said: its own switch or the setting kept from an imported collection.
TEST(EndedList, ShowsNothingUnlessItKeepsItsLastPicture) {
    struct Case {
        const char* what;
        std::optional<bool> clear_when_done;
        std::optional<bool> kept_clear;  // the imported "clear_on_media_end"
        bool keeps_last;
    };
    for (const Case& c : {Case{"by default", std::nullopt, std::nullopt, false},
                          Case{"asked to keep it", false, std::nullopt, true},
                          Case{"asked to clear", true, std::nullopt, false},
                          Case{"kept from an import", std::nullopt, false, true}}) {
        SCOPED_TRACE(c.what);
        TwoClipList list;
        Rig& rig = list.rig;
        if (c.clear_when_done) {
            set_source_property(rig.state, rig.source, "clear_when_done",
                                Value(*c.clear_when_done));
        }
        if (c.kept_clear) {
            auto kept = json::parse_json_value(std::string("{\"clear_on_media_end\":") +
                                               (*c.kept_clear ? "true" : "false") + "}");
            ASSERT_TRUE(kept);
            set_source_property(rig.state, rig.source, "obs_settings",
                                Value(PropertyOpaque{*kept}));
        }
        rig.shows_soon(red, start_ms);
        list.play_to_the_end();
        const Pixel last = Rig::at(rig.frame_pixels(rig.now_ms += 200), 0, 0);
        EXPECT_EQ(near(last, blue), c.keeps_last);
        if (!c.keeps_last) {
            EXPECT_EQ(last[3], 0) << "nothing is drawn where the list was";
        }
    }
}

// A shuffled list opened while its layer is hidden shows its first item's first picture off
// air; shown, it plays that item on from there rather than starting over in a new order (a new
// order never begins with the item on screen).
TEST(MediaOutOfView, APlayerOpenedOutOfViewPlaysOnFromItsFirstPictureWhenShown) {
    constexpr uint64_t seed = 7;
    std::vector<uint32_t> order;
    for (uint64_t k = 0; k < 2; ++k) {
        order.push_back(*render::playlist_index(3, k, true, true, seed));
    }
    std::vector<std::string> files;
    Rig rig([&files](const Source&) {
        return clock::open_media_feed(clock::MediaList{files, true, true, seed}, std::nullopt);
    });
    files = {one_colour_clip(rig, "red.mkv", clip_red, 10),
             one_colour_clip(rig, "green.mkv", clip_green, 10),
             one_colour_clip(rig, "blue.mkv", clip_blue, 10)};
    const std::array<Pixel, 3> colours{red, on_air_green, blue};
    rig.add_live("tandra.media", "file", files[0]);
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    // Held out of view, its clock stands still; frames go on until the first picture it holds is
    // decoded (the picture's arrival is stamped as the feed's worker hands it over).
    const bool held = poll_until([&] {
        rig.frame_pixels(rig.now_ms += 100);
        const std::optional<render::FrameArrival> arrival =
            render::frame_signal().frame_arrival(rig.source);
        return arrival && arrival->count > 0;
    });
    ASSERT_TRUE(held) << "the first picture was never decoded";
    ASSERT_EQ(*rig.opened, 1);
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = true; });
    const int64_t shown_at = rig.now_ms + 100;
    const std::vector<uint8_t> first = rig.frame_pixels(shown_at);
    EXPECT_TRUE(near(Rig::at(first, 0, 0), colours[order[0]])) << shown(Rig::at(first, 0, 0));
    for (int64_t t = shown_at + 50; t < shown_at + 300; t += 50) {
        const std::vector<uint8_t> pixels = rig.frame_pixels(t);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(near(Rig::at(pixels, 0, 0), colours[order[0]]))
            << "the first item plays on, " << t - shown_at
            << " ms after it was shown: " << shown(Rig::at(pixels, 0, 0));
    }
    rig.now_ms = shown_at + 300;
    rig.shows_soon(colours[order[1]], shown_at + 400);
    EXPECT_LT(rig.now_ms, shown_at + 600) << "the second item of the same order follows";
}

// "unload_when_hidden": no player is held, nor opened, while the layer is hidden; shown again,
// one player opens and plays.
TEST(MediaOutOfView, AnUnloadedPlayerIsNotOpenedWhileHidden) {
    Rig rig([](const Source& source) { return clock::open_live_feed(source); });
    const std::string clip = one_colour_clip(rig, "red.mkv", clip_red, 10);
    rig.add_live("tandra.media", "file", clip);
    set_source_property(rig.state, rig.source, "unload_when_hidden", Value(true));
    rig.shows_soon(red, start_ms);
    ASSERT_EQ(*rig.opened, 1);
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    for (int n = 0; n < 10; ++n) {
        rig.frame_pixels(rig.now_ms += 100);
        EXPECT_EQ(*rig.open_now, 0) << "no player while hidden";
    }
    EXPECT_EQ(*rig.opened, 1) << "none opened while hidden";
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = true; });
    rig.shows_soon(red, rig.now_ms + 100);
    EXPECT_EQ(*rig.opened, 2);
    EXPECT_EQ(*rig.open_now, 1);
}

}  // namespace
}  // namespace tandra
