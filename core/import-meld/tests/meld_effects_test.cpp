// Meld's visual effects and audio nodes as our filters, an audio track's settings, and the
// session's matrix of tracks by scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "import-meld/meld_audio.h"
#include "import-meld/visual_effects.h"
#include "tests/meld_json.h"
#include "json/write.h"
#include <fmt/format.h>

namespace tandra::meld {
namespace {

using testing_support::meld_json;

// "key=value" per property in key order: numbers rounded to 6 places, enums as words, colours
// as r,g,b,a.
std::string props_text(const PropertyBag& props) {
    std::string out;
    for (const auto& [key, value] : props.values) {
        if (!out.empty()) {
            out += ' ';
        }
        out += key + "=";
        if (const double* number = value_if<ValueKind::float_>(value)) {
            const double rounded = std::round(*number * 1e6) / 1e6;
            out += fmt::format("{}", rounded == 0 ? 0.0 : rounded);
        } else if (const PropertyEnum* word = value_if<ValueKind::enum_>(value)) {
            out += word->text;
        } else if (const Rgba* color = value_if<ValueKind::color>(value)) {
            out += fmt::format("{:.4f},{:.4f},{:.4f},{:.4f}", color->r, color->g, color->b, color->a);
        } else {
            out += "?";
        }
    }
    return out;
}

TEST(MeldVisualEffects, EachEffectBecomesItsFilterWithItsNotes) {
    struct Case {
        std::string_view entry;
        std::string_view kind;
        std::string_view props;
        std::optional<std::string_view> notes;
    };
    const Case cases[] = {
        {R"({"type":"HSV","hueAdjust":400,"satAdjust":-3,"valAdjust":0.5,"satAdjustG":0.2,"hueAdjustM":5,"colorize":"true"})",
         "tandra.filter.color_correction", "brightness=0.5 hue_shift=180 saturation=-1",
         "its per-color (reds, yellows, greens\u2026) adjustments aren't in Studio; only the master "
         "hue, saturation and lightness came over"},
        {R"({"type":"HSV","colorize":true})", "tandra.filter.color_correction",
         "brightness=0 hue_shift=0 saturation=0", "Colorize isn't in Studio"},
        {R"({"type":"BrightnessContrast","brightness":2,"contrast":-9})",
         "tandra.filter.color_correction", "brightness=1 contrast=-4",
         "Meld's brightness and contrast are on their own scale; check the look"},
        {R"({"type":"BrightnessContrast","brightness":0,"contrast":"3"})",
         "tandra.filter.color_correction", "brightness=0 contrast=0", std::nullopt},
        {R"({"type":"Invert","channel":0})", "tandra.filter.effect", "amount=1 effect=invert", std::nullopt},
        {R"({"type":"Invert","channel":1.5})", "tandra.filter.effect", "amount=1 effect=invert", std::nullopt},
        {R"({"type":"BlackAndWhite","red":50,"blue":40})", "tandra.filter.effect",
         "amount=1 effect=bw", "its per-color mix isn't in Studio's black and white"},
        {R"({"type":"BlackAndWhite","red":50})", "tandra.filter.effect", "amount=1 effect=bw", std::nullopt},
        {R"({"type":"GaussianBlur"})", "tandra.filter.blur", "direction=all edges=fade kind=gaussian radius=20", std::nullopt},
        {R"({"type":"GaussianBlur","blurriness":900,"dimensions":3,"repeatEdge":1,"showOriginalOnTop":true})",
         "tandra.filter.blur", "angle=90 direction=line edges=extend kind=gaussian radius=400",
         "\"show original on top\" isn't in Studio"},
        {R"({"type":"GaussianBlur","dimensions":2.0,"repeatEdge":true})", "tandra.filter.blur",
         "direction=all edges=extend kind=gaussian radius=20", std::nullopt},
        {R"({"type":"GaussianBlur","dimensions":2,"repeatEdge":0})", "tandra.filter.blur",
         "angle=0 direction=line edges=fade kind=gaussian radius=20", std::nullopt},
        {R"({"type":"DirectionalBlur"})", "tandra.filter.blur", "angle=90 direction=line kind=gaussian radius=50", std::nullopt},
        {R"({"type":"DirectionalBlur","direction":90,"blurLength":-4})", "tandra.filter.blur",
         "angle=-180 direction=line kind=gaussian radius=0", std::nullopt},
        {R"({"type":"DirectionalBlur","direction":0})", "tandra.filter.blur", "angle=90 direction=line kind=gaussian radius=50", std::nullopt},
        {R"({"type":"DirectionalBlur","direction":-90})", "tandra.filter.blur", "angle=0 direction=line kind=gaussian radius=50", std::nullopt},
        {R"({"type":"GlowStyles","size":500,"opacity":0.4,"color":"#80FF0000"})", "tandra.filter.glow",
         "color=1.0000,0.0000,0.0000,1.0000 size=200 strength=0.4",
         "its choke and edge style aren't in Studio's glow"},
        {R"({"type":"DropShadow"})", "tandra.filter.shadow",
         "angle=45 color=0.0000,0.0000,0.0000,1.0000 distance=5 opacity=0.5 softness=0",
         "its size became the shadow's softness"},
        {R"({"type":"DropShadow","angle":180,"opacity":1,"color":"#00FF00"})", "tandra.filter.shadow",
         "angle=90 color=0.0000,1.0000,0.0000,1.0000 distance=5 opacity=1 softness=0",
         "its size became the shadow's softness"},
        {R"({"type":"DropShadow","angle":45,"opacity":80,"size":300})", "tandra.filter.shadow",
         "angle=315 color=0.0000,0.0000,0.0000,1.0000 distance=5 opacity=0.8 softness=200",
         "its size became the shadow's softness"},
        {R"({"type":"DropShadow","angle":449.5})", "tandra.filter.shadow",
         "angle=359 color=0.0000,0.0000,0.0000,1.0000 distance=5 opacity=0.5 softness=0",
         "its size became the shadow's softness"},
        {R"({"type":"ChromaKey","keyColor":"#0000FF","tolerance":0})", "tandra.filter.chroma_key",
         "key=blue opacity=1 similarity=0.3 smoothness=0.05 spill=0.1",
         "Meld's threshold and edge blend became Studio's tolerance and edge softness; check the edge"},
        {R"({"type":"ChromaKey","keyColor":"#FF00FF","feather":2,"threshold":0})", "tandra.filter.chroma_key",
         "key=magenta opacity=1 similarity=0.001 smoothness=0.05 spill=0.1",
         "Meld's threshold and edge blend became Studio's tolerance and edge softness; check the "
         "edge; its feather and tolerance aren't in Studio's key"},
        {R"({"type":"ChromaKey","keyColor":"#808080","edgeBlend":3})", "tandra.filter.chroma_key",
         "key=custom key_color=0.5020,0.5020,0.5020,1.0000 opacity=1 similarity=0.3 smoothness=1 spill=0.1",
         "Meld's threshold and edge blend became Studio's tolerance and edge softness; check the edge"},
        {R"({"type":"ChromaKey","keyColor":"green"})", "tandra.filter.chroma_key",
         "key=green opacity=1 similarity=0.3 smoothness=0.05 spill=0.1",
         "Meld's threshold and edge blend became Studio's tolerance and edge softness; check the edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const VisualEffectResult result = meld_visual_effect_to_filter(meld_json(c.entry));
        const ConvertedEffect* effect = std::get_if<ConvertedEffect>(&result);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->kind, c.kind);
        EXPECT_EQ(props_text(effect->props), c.props);
        EXPECT_EQ(effect->notes, c.notes ? std::optional<std::string>(*c.notes) : std::nullopt);
    }
}

TEST(MeldVisualEffects, EffectsWithoutAMatchGiveTheirReason) {
    struct Case {
        std::string_view entry;
        std::string_view reason;
    };
    for (const Case& c : {
             Case{R"({"type":""})", "an effect with no type"},
             Case{R"({"enabled":true})", "an effect with no type"},
             Case{R"("GaussianBlur")", "an effect with no type"},
             Case{R"({"type":"FractalNoise"})", "Studio has no effect like it yet"},
             Case{R"({"type":"Vignette"})", "Studio has no effect like it yet"},
             Case{R"({"type":"LUT","filePath":"C:/looks/warm.cube"})",
                  "Studio has no LUT effect yet (it used C:/looks/warm.cube)"},
             Case{R"({"type":"LUT","filePath":""})", "Studio has no LUT effect yet"},
             Case{R"({"type":"Invert","channel":2})", "inverts one channel only, which Studio's Invert doesn't"},
             Case{R"({"type":"Invert","channel":-1})", "inverts one channel only, which Studio's Invert doesn't"},
         }) {
        const VisualEffectResult result = meld_visual_effect_to_filter(meld_json(c.entry));
        ASSERT_TRUE(std::holds_alternative<NoMatch>(result)) << c.entry;
        EXPECT_EQ(std::get<NoMatch>(result).reason, c.reason) << c.entry;
    }
    EXPECT_EQ(meld_effect_display_name("FractalNoise"), "Fractal Noise");
    EXPECT_EQ(meld_effect_display_name("BrightnessContrast"), "Brightness & Contrast");
    EXPECT_EQ(meld_effect_display_name("hsv"), "hsv");
    EXPECT_EQ(meld_effect_display_name(""), "");
}

TEST(MeldAudioNodes, EachNodeIsAFilterASkipOrAMessage) {
    struct Case {
        std::string_view node;
        std::string_view outcome;
    };
    for (const Case& c : {
             Case{R"({"nodeType":4})",
                  "tandra.filter.compressor attack_ms=3 knee_db=0 makeup_db=0 ratio=12 "
                  "release_ms=250 threshold_db=-24"},
             Case{R"({"name":"Compressor","attack":0.01,"release":0.1,"ratio":0.5,"threshold":-10,"outputGain":3,"knee":2,"sidechainTrackId":"mic"})",
                  "tandra.filter.compressor attack_ms=10 knee_db=2 makeup_db=3 ratio=1 "
                  "release_ms=100 threshold_db=-10 sidechain=mic"},
             Case{R"({"nodeType":4,"sidechainTrackId":""})",
                  "tandra.filter.compressor attack_ms=3 knee_db=0 makeup_db=0 ratio=12 "
                  "release_ms=250 threshold_db=-24"},
             Case{R"({"nodeType":5,"name":"Compressor"})",
                  "tandra.filter.compressor attack_ms=3 knee_db=0 makeup_db=0 ratio=12 "
                  "release_ms=250 threshold_db=-24"},
             Case{R"({"name":"Gain","gain":2})", "tandra.filter.gain db=6.0206"},
             Case{R"({"name":"Gain","gain":100})", "tandra.filter.gain db=26"},
             Case{R"({"name":"Gain","gain":0.01})", "tandra.filter.gain db=-30"},
             Case{R"({"name":"Gain","gain":0})", "tandra.filter.gain db=-30"},
             Case{R"({"name":"Gain","gain":-1})", "tandra.filter.gain db=-30"},
             Case{R"({"name":"Gain","gain":"2"})", "tandra.filter.gain db=0"},
             Case{R"({"nodeType":9,"name":"Reverb"})", "skip"},
             Case{R"({"nodeType":10})",
                  "Voice Clarity (Meld's own voice processing) has no match in Studio; try "
                  "Studio's noise suppression and compressor"},
             Case{R"({"name":"Reverb"})", "Reverb has no match in Studio"},
             Case{R"({"nodeType":4.0,"name":"Reverb"})", "Reverb has no match in Studio"},
             Case{R"({"name":""})", "this audio effect has no match in Studio"},
             Case{R"(12)", "this audio effect has no match in Studio"},
         }) {
        const AudioEffectResult result = meld_audio_effect_to_filter(meld_json(c.node));
        std::string outcome;
        if (const auto* effect = std::get_if<ConvertedAudioEffect>(&result)) {
            outcome = effect->kind + " " + props_text(effect->props);
            const auto found = effect->props.values.find("db");
            const double* db = found != effect->props.values.end()
                                   ? value_if<ValueKind::float_>(found->second)
                                   : nullptr;
            if (db != nullptr) {
                outcome = fmt::format("{} db={}", effect->kind,
                                      std::round(*db * 1e4) / 1e4);
            }
            if (effect->sidechain_track_id) {
                outcome += " sidechain=" + *effect->sidechain_track_id;
            }
        } else if (std::holds_alternative<SkipAudioNode>(result)) {
            outcome = "skip";
        } else {
            outcome = std::get<AudioNodeMessage>(result).text;
        }
        EXPECT_EQ(outcome, c.outcome) << c.node;
    }
}

TEST(MeldAudioSettings, TheNodeAndTheDrivenStateGiveLevelMutePanAndTracks) {
    struct Case {
        std::string_view node;
        std::optional<DrivenState> driven;
        std::optional<float> gain_db;
        float pan;
        bool muted;
        uint32_t tracks;
        Monitor monitor;
        double sync_offset;
    };
    const float minus_12 = static_cast<float>(20 * std::log10(0.25));
    for (const Case& c : {
             Case{"{}", std::nullopt, 0.0f, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"gain":0.5})", DrivenState{0.5, false}, minus_12, 0.5f, false, 1, Monitor::off, 0},
             Case{"{}", DrivenState{0, false}, std::nullopt, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"gain":-1})", std::nullopt, std::nullopt, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"gain":1000})", std::nullopt, 26.0f, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"muted":false})", DrivenState{1, true}, 0.0f, 0.5f, true, 1, Monitor::off, 0},
             Case{"7", DrivenState{1, true}, 0.0f, 0.5f, true, 1, Monitor::off, 0},
             Case{R"({"muted":true,"monitoring":true,"delay":120,"outputTracks":5})", std::nullopt,
                  0.0f, 0.5f, true, 5, Monitor::monitor_and_output, 0.12},
             Case{R"({"monitoring":"true","outputTracks":64})", std::nullopt, 0.0f, 0.5f, false, 0, Monitor::off, 0},
             Case{R"({"outputTracks":-1})", std::nullopt, 0.0f, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"outputTracks":2.5})", std::nullopt, 0.0f, 0.5f, false, 1, Monitor::off, 0},
             Case{R"({"associatedAudioNodes":[{"nodeType":9,"pan":-1},{"name":"Stereo Panner","pan":0.5}]})",
                  std::nullopt, 0.0f, 0.75f, false, 1, Monitor::off, 0},
             Case{R"({"associatedAudioNodes":[{"nodeType":9,"pan":-1},{"nodeType":9,"pan":0.5,"bypass":true}]})",
                  std::nullopt, 0.0f, 0.0f, false, 1, Monitor::off, 0},
             Case{R"({"associatedAudioNodes":[{"nodeType":9,"pan":-5},{"nodeType":9,"level":1}]})",
                  std::nullopt, 0.0f, 0.5f, false, 1, Monitor::off, 0},
         }) {
        SCOPED_TRACE(c.node);
        const AudioSettings settings = meld_audio_node_settings(meld_json(c.node), c.driven);
        ASSERT_EQ(settings.gain_db.has_value(), c.gain_db.has_value());
        if (c.gain_db) {
            EXPECT_FLOAT_EQ(*settings.gain_db, *c.gain_db);
        }
        EXPECT_FLOAT_EQ(settings.pan, c.pan);
        EXPECT_EQ(settings.muted, c.muted);
        EXPECT_EQ(settings.tracks, c.tracks);
        EXPECT_EQ(settings.monitor, c.monitor);
        EXPECT_DOUBLE_EQ(settings.sync_offset, c.sync_offset);
        EXPECT_TRUE(settings.stem);
        EXPECT_FALSE(settings.mono);
        EXPECT_EQ(settings.visibility, AudioVisibility::public_);
    }
}

TEST(MeldAudioMatrix, LinkedAndUnlinkedStatesAreReadAndTheRestLeftOut) {
    const MeldAudioMatrix matrix = read_meld_audio_matrix(meld_json(R"({"audioTrackSceneMatrixSettings":{
        "headerData":[{"audioTrackId":"a1","linkedState":{}},
                      {"audioTrackId":"a2"},
                      {"audioTrackId":"a3","linkedState":{"drivenStateGain":-0.5,"drivenStateMuted":1}},
                      {"audioTrackId":"a4","linkedState":{"drivenStateGain":"0.5"}},
                      {"audioTrackId":"a5","linkedState":{"drivenStateGain":0.2}},
                      {"audioTrackId":"a5","linkedState":{"drivenStateGain":0.7,"drivenStateMuted":true}},
                      {"audioTrackId":7,"linkedState":{}}, "x"],
        "tableData":[{"sceneId":"s1","cellData":[
                        {"linked":true,"audioTrackId":"a1","unlinkedState":{"drivenStateGain":0.1}},
                        {"audioTrackId":"a2","unlinkedState":{"drivenStateGain":0.1}},
                        {"linked":false,"audioTrackId":"a3"},
                        {"linked":false,"audioTrackId":"a4","unlinkedState":{"drivenStateGain":0.3}},
                        {"linked":false,"audioTrackId":"a4","unlinkedState":{"drivenStateGain":0.6,"drivenStateMuted":true}}]},
                     {"sceneId":9,"cellData":[{"linked":false,"audioTrackId":"a1"}]}]}})"));
    EXPECT_EQ(matrix.linked, (std::map<std::string, DrivenState>{{"a1", {1, false}},
                                                                  {"a3", {0, false}},
                                                                  {"a4", {1, false}},
                                                                  {"a5", {0.7, true}}}));
    using Key = std::pair<std::string, std::string>;
    EXPECT_EQ(matrix.unlinked, (std::map<Key, DrivenState>{{{"s1", "a3"}, {1, false}},
                                                           {{"s1", "a4"}, {0.6, true}}}));
    EXPECT_TRUE(read_meld_audio_matrix(meld_json("{}")).linked.empty());
    EXPECT_TRUE(read_meld_audio_matrix(meld_json(R"({"audioTrackSceneMatrixSettings":[]})")).unlinked.empty());
}

}  // namespace
}  // namespace tandra::meld
