// What the program's tick reads of a show of a colour, a text and a third layer: a layer with no
// picture (a file of sound alone once its feed has opened it, or a source whose settings leave it
// none) does not keep the program drawing, while a video, a capture and a source pointed at a
// video again do. The feeds are the renderer's own, on files the test writes; what they find is
// what the tick reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clock/animation/collection_activity.h"
#include "clock/animation_signals.h"
#include "media/test_tones/test_tones.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/frame/program/tests/frames/sound_listener.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace tandra::clip_testing;

// Only media sources get their feeds; a camera has none, and nothing is known of its pictures.
clock::LiveFeedOpener media_feeds() {
    return [](const Source& source) -> std::unique_ptr<clock::LiveFeed> {
        return source.type_id == "tandra.media" ? clock::open_live_feed(source) : nullptr;
    };
}

// The show beneath the rig's live layer: a colour and a text.
void add_colour_and_text(Rig& rig) {
    const Uuid colour = add_source(rig.state, "Backdrop", "tandra.color");
    set_source_property(rig.state, colour, "color", Value(Rgba{0.2, 0.3, 0.5, 1}));
    add_layer(rig.state, rig.scene, item_contents::Source{colour});
    const Uuid text = add_source(rig.state, "Title", "tandra.text");
    set_source_property(rig.state, text, "text", Value(PropertyText{"Now playing"}));
    add_layer(rig.state, rig.scene, item_contents::Source{text});
}

std::string looping_tone(Rig& rig) {
    const auto path = rig.folder.path() / "tone.wav";
    write_test_tone(path, {.rate = 48000, .channels = 2, .seconds = 1});
    return path.string();
}

void play_looping(Rig& rig, const std::string& file) {
    rig.add_live("tandra.media", "file", file);
    set_source_property(rig.state, rig.source, "loop", Value(true));
}

// The tick's facts of the rig's collection at its time, its texts drawn already.
clock::TickSnapshot facts_of(const Rig& rig) {
    clock::AnimationSignals signals;
    signals.drawn_texts_fingerprint = clock::timers_and_texts_fingerprint(rig.state);
    return clock::tick_snapshot_of(std::make_shared<const ModelState>(rig.state), rig.now_ms,
                                   signals);
}

// Frames drawn until the tick no longer moves by itself; false when it still does at the limit.
bool falls_still(Rig& rig) {
    return poll_until([&] {
        rig.frame_pixels(++rig.now_ms);
        return !facts_of(rig).animating;
    });
}

TEST(SoundOnlyLayers, ALayerWithNoPictureLeavesTheProgramStillAndOthersKeepItDrawing) {
    enum class Third { none, tone, video, camera, no_file, ndi_sound, ndi_pictures };
    struct Row {
        const char* name;
        Third third;
        bool drawing;  // once what can open has opened
    };
    const Row rows[] = {
        {"a colour and a text", Third::none, false},
        {"a looping WAV of sound alone", Third::tone, false},
        {"a looping video", Third::video, true},
        {"a camera", Third::camera, true},
        {"a media source without a file", Third::no_file, false},
        {"an NDI source receiving sound only", Third::ndi_sound, false},
        {"an NDI source receiving pictures", Third::ndi_pictures, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig(media_feeds());
        ASSERT_TRUE(rig.renderer);
        add_colour_and_text(rig);
        switch (row.third) {
            case Third::none:
                break;
            case Third::tone:
                play_looping(rig, looping_tone(rig));
                // Not known before its feed has opened the file: drawn until then.
                EXPECT_TRUE(facts_of(rig).animating);
                ASSERT_TRUE(falls_still(rig)) << facts_of(rig).animating_cause;
                // Round its loop again and again, it stays still.
                for (int pass = 0; pass < 4; ++pass) {
                    rig.now_ms += 600;
                    rig.frame_pixels(rig.now_ms);
                    EXPECT_FALSE(facts_of(rig).animating) << facts_of(rig).animating_cause;
                }
                break;
            case Third::video:
                play_looping(rig, one_colour_clip(rig, "clip.mkv", clip_red, 50));
                rig.shows_soon(red, rig.now_ms);
                break;
            case Third::camera:
                rig.add_live("tandra.camera", "device", "/dev/video-none");
                break;
            case Third::no_file:
                rig.source = add_source(rig.state, "Music", "tandra.media");
                add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
                break;
            case Third::ndi_sound:
            case Third::ndi_pictures:
                rig.source = add_source(rig.state, "Feed", "tandra.ndi");
                set_source_property(rig.state, rig.source, "ndi_name",
                                    Value(PropertyText{"STUDIO (Cam)"}));
                set_source_property(
                    rig.state, rig.source, "bandwidth",
                    Value(PropertyText{row.third == Third::ndi_sound ? "audio_only" : "highest"}));
                add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
                break;
        }
        if (row.third != Third::tone && row.third != Third::video) {
            rig.frame_pixels(++rig.now_ms);
        }
        const clock::TickSnapshot facts = facts_of(rig);
        EXPECT_EQ(facts.animating, row.drawing) << facts.animating_cause;
        if (row.drawing) {
            EXPECT_EQ(facts.animating_cause, "moving source on air");
        }
        // A source on air counts as in use either way, for the renderer's upkeep.
        EXPECT_EQ(facts.live_source_in_use, row.third != Third::none);
    }
}

// A finding holds for the file it was made of: pointed at a video the source draws again at
// once, before its new feed has opened, and on after the video shows; back on a sound it falls
// still once that has opened.
TEST(SoundOnlyLayers, ASourcePointedAtAVideoDrawsAgain) {
    Rig rig(media_feeds());
    ASSERT_TRUE(rig.renderer);
    add_colour_and_text(rig);
    const std::string tone = looping_tone(rig);
    play_looping(rig, tone);
    ASSERT_TRUE(falls_still(rig)) << facts_of(rig).animating_cause;

    set_source_property(rig.state, rig.source, "file",
                        Value(PropertyPath{one_colour_clip(rig, "clip.mkv", clip_red, 50)}));
    EXPECT_EQ(facts_of(rig).animating_cause, "moving source on air");
    rig.shows_soon(red, rig.now_ms);
    for (int frame = 0; frame < 3; ++frame) {
        rig.frame_pixels(++rig.now_ms);
        EXPECT_EQ(facts_of(rig).animating_cause, "moving source on air") << frame;
    }

    set_source_property(rig.state, rig.source, "file", Value(PropertyPath{tone}));
    EXPECT_TRUE(facts_of(rig).animating);
    EXPECT_TRUE(falls_still(rig)) << facts_of(rig).animating_cause;
}

// Nothing draws a layer of sound alone, and its sound goes out only as its step takes it: while
// it is in view its step runs every tick, and the renderer's upkeep between drawings hands the
// sound on. Hidden, or a video, it waits for the drawings and the upkeep as before.
TEST(SoundOnlyLayers, ASoundAloneInViewIsSteppedAndHeardEveryTickWithoutADrawing) {
    Rig rig(media_feeds());
    ASSERT_TRUE(rig.renderer);
    add_colour_and_text(rig);
    play_looping(rig, looping_tone(rig));
    SoundListener listener(rig.source);
    ASSERT_TRUE(falls_still(rig)) << facts_of(rig).animating_cause;
    EXPECT_TRUE(rig.renderer->sources_step_every_tick());

    // A second of ticks, none of them drawn: the upkeep alone steps the source.
    const size_t heard_before = listener.frames();
    const auto step = [&rig] {
        const auto model = std::make_shared<const ModelState>(rig.state);
        rig.now_ms += 20;
        rig.renderer->prepare_scene_sources(
            clock::tick_snapshot_of(model, rig.now_ms, clock::animation_signals()), rig.now_ms);
    };
    for (int tick = 0; tick < 50; ++tick) {
        step();
    }
    // The sound due by then comes as its decoder gets to it.
    EXPECT_TRUE(poll_until([&] {
        step();
        return listener.frames() - heard_before >= 48000;
    })) << listener.frames() - heard_before
        << " frames heard";
    EXPECT_EQ(listener.others(), 0);

    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = false; });
    rig.frame_pixels(++rig.now_ms);
    EXPECT_FALSE(rig.renderer->sources_step_every_tick()) << "hidden";
    change_layer(rig.state, rig.scene, rig.layer, [](Item& item) { item.visible = true; });
    set_source_property(rig.state, rig.source, "file",
                        Value(PropertyPath{one_colour_clip(rig, "clip.mkv", clip_red, 50)}));
    rig.shows_soon(red, rig.now_ms);
    EXPECT_FALSE(rig.renderer->sources_step_every_tick()) << "a video";
}

}  // namespace
}  // namespace tandra
