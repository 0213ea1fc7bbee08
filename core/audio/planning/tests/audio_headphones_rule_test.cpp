// Chat sounds stay quiet while desktop audio that reaches the stream captures the output the
// headphones play on.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "audio/planning/audio_headphones_rule.h"
#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

TEST(CuesOnStreamRisk, DesktopAudioOnTheHeadphonesOutputPutsCuesOnStream) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const std::string desktop =
        uuid_text(testing::add_source(state, "Desktop", "tandra.audio_output"));
    const std::string mic = uuid_text(testing::add_source(state, "Mic", "tandra.audio_input"));
    const auto plan = [](std::string id, std::string device) {
        audio::InputPlan p;
        p.id = std::move(id);
        p.kind = audio::input_kind::Device{std::move(device)};
        p.tracks = 1;
        return p;
    };
    audio::InputPlan muted = plan(desktop, "X");
    muted.muted = true;
    audio::InputPlan off_tracks = plan(desktop, "X");
    off_tracks.tracks = 0;
    audio::InputPlan headphones_only = plan(desktop, "X");
    headphones_only.monitor = audio::MonitorMode::HeadphonesOnly;
    audio::InputPlan heard_too = plan(desktop, "X");
    heard_too.monitor = audio::MonitorMode::HeadphonesAndStream;
    struct Case {
        const char* what;
        std::optional<std::string> headphones;
        std::optional<std::string> default_output;
        audio::InputPlan plan;
        bool risk;
    };
    const std::vector<Case> cases = {
        {"the same device", "X", std::nullopt, plan(desktop, "X"), true},
        {"its monitor", "X", std::nullopt, plan(desktop, "X.monitor"), true},
        {"another device", "X", std::nullopt, plan(desktop, "Y"), false},
        {"headphones off", std::nullopt, "X", plan(desktop, "X"), false},
        {"headphones on the default", "", "X", plan(desktop, "X"), true},
        {"headphones on an unknown default", "", std::nullopt, plan(desktop, "X"), false},
        {"desktop audio muted", "X", std::nullopt, muted, false},
        {"desktop audio on no track", "X", std::nullopt, off_tracks, false},
        {"desktop audio in the headphones only", "X", std::nullopt, headphones_only, false},
        {"desktop audio in the headphones too", "X", std::nullopt, heard_too, true},
        {"desktop audio on the default", "", "", plan(desktop, ""), false},
        {"a microphone on that device", "X", std::nullopt, plan(mic, "X"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cues_on_stream_risk(c.headphones, c.default_output, {c.plan}, state), c.risk)
            << c.what;
    }
}

}  // namespace
}  // namespace tandra
