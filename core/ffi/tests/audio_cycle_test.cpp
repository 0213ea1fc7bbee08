// The audio cycle hands the engine the collection's inputs only when they changed, and a source
// on the default output moves to the new default once the system changes it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "audio/audio_engine.h"
#include "audio/device_host.h"
#include "audio/null_host.h"
#include "base/uuid.h"
#include "ffi/core_audio.h"
#include "model/collection/model_notices.h"
#include "model/records/audio_settings.h"
#include "model/records/item_content.h"
#include "model/records/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

audio::AudioDevice output_device(std::string id) {
    audio::AudioDevice d;
    d.id = id;
    d.name = id;
    d.is_output = true;
    return d;
}

TEST(AudioCycle, AnOutputSourceOnTheDefaultFollowsANewDefault) {
    auto host = std::make_shared<audio::NullHost>();
    host->add_device(output_device("null:speakers"));
    host->add_device(output_device("null:headset"));
    host->set_default_output("null:speakers");
    auto audio = std::make_shared<CoreAudio>();
    audio->host = host;
    audio::EngineOptions options;
    options.host = host;
    auto engine = audio::start_audio_engine(std::move(options));
    ASSERT_TRUE(engine) << engine.error().message;
    audio->engine = std::move(*engine);

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid desktop = testing::add_source(state, "Desktop", "tandra.audio_output");
    testing::edit_source(state, desktop, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->gain_db = 0.0f;
    });
    testing::add_layer(state, state.scene_order[0], item_contents::Source{desktop});
    auto snapshots = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));

    std::function<void()> cycle = audio_cycle(audio, snapshots);
    cycle();
    const std::string id = uuid_text(desktop);
    const std::optional<uint64_t> first = audio->engine->input_generation_of(id);
    ASSERT_TRUE(first);
    cycle();
    EXPECT_EQ(audio->engine->input_generation_of(id), first) << "nothing changed";
    host->set_default_output("null:headset");
    cycle();
    EXPECT_GT(audio->engine->input_generation_of(id).value_or(0), *first);
}

}  // namespace
}  // namespace tandra
