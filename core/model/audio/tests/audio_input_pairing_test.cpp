// Pairing a camera with its own audio input: the preference score, the candidate order, the
// container and name steps, and the labels device reports show.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/audio/audio_input_pairing.h"

namespace tandra {
namespace {

constexpr std::string_view hdmi_jack = "{D1B9CC2A-F519-417F-91C9-55FA65481001}";
constexpr std::string_view mic_jack = "{DFF21BE1-F70F-11D0-B917-00A0C9223196}";

// An input with nothing known about it beyond its name: 10 in every part of the score.
AudioEndpointEntry entry(std::string id, std::optional<std::string> container = std::nullopt) {
    AudioEndpointEntry e;
    e.identity.device_class = "audio_input";
    e.identity.id = id;
    e.identity.name = std::move(id);
    e.identity.container = std::move(container);
    return e;
}

AudioEndpointEntry hdmi_input(std::string id, std::optional<std::string> container) {
    AudioEndpointEntry e = entry(std::move(id), std::move(container));
    e.traits.jack = std::string(hdmi_jack);
    e.traits.form_factor = 9;
    return e;
}

AudioEndpointEntry webcam_mic(std::string id, std::optional<std::string> container) {
    AudioEndpointEntry e = entry(std::move(id), std::move(container));
    e.traits.jack = std::string(mic_jack);
    e.traits.form_factor = 4;
    return e;
}

DeviceIdentity camera(std::string name, std::optional<std::string> container = std::nullopt) {
    DeviceIdentity c;
    c.device_class = "video_input";
    c.name = std::move(name);
    c.container = std::move(container);
    return c;
}

TEST(AudioInputScore, EachPartScoresItsFieldAndUnknownsScoreTen) {
    struct Case {
        std::string_view label;
        std::optional<std::string> jack;
        std::optional<uint32_t> form_factor;
        std::optional<std::string> form;
        std::optional<std::string> instance;
        uint32_t score;
    };
    const Case cases[] = {
        {"nothing known", {}, {}, {}, {}, 40},
        {"HDMI card", std::string(hdmi_jack), 9, {}, "USB\\VID_1&MI_00", 100},
        {"webcam mic", std::string(mic_jack), 4, {}, "USB\\VID_1&MI_02", 30},
        {"everything best", std::string(hdmi_jack), 9, "webcam", "hdmi", 140},
        {"DisplayPort lower case", "e47e4031-3ea6-418d-8f9b-b73843ccba97", {}, {}, {}, 70},
        {"digital", " dff21fe2-f70f-11d0-b917-00a0c9223196 ", {}, {}, {}, 60},
        {"S/PDIF", "{dff21fe5-f70f-11d0-b917-00a0c9223196}", {}, {}, {}, 60},
        {"line", "dff21fe3-f70f-11d0-b917-00a0c9223196", {}, {}, {}, 50},
        {"analog", "dff21fe1-f70f-11d0-b917-00a0c9223196", {}, {}, {}, 50},
        {"microphone family prefix", "dff21be", {}, {}, {}, 35},
        {"unknown jack", "xyz", {}, {}, {}, 40},
        {"braces only", "{}", {}, {}, {}, 40},
        {"GUID with one digit changed", "d1b9cc2a-f519-417f-91c9-55fa65481002", {}, {}, {}, 40},
        {"line level", {}, 2, {}, {}, 50},
        {"headphones", {}, 3, {}, {}, 30},
        {"pass-through", {}, 7, {}, {}, 60},
        {"S/PDIF factor", {}, 8, {}, {}, 60},
        {"unknown factor", {}, 10, {}, {}, 40},
        {"speakers", {}, 1, {}, {}, 30},
        {"factor above the list", {}, 11, {}, {}, 30},
        {"tv", {}, {}, "tv", {}, 50},
        {"video", {}, {}, "video", {}, 50},
        {"headset", {}, {}, "headset", {}, 35},
        {"handset", {}, {}, "handset", {}, 35},
        {"form case counts", {}, {}, "Webcam", {}, 40},
        {"instance HDMI", {}, {}, {}, "alsa:HDMI:0", 70},
        {"instance iec958", {}, {}, {}, "hw:IEC958", 60},
        {"instance digital", {}, {}, {}, "Digital-In", 60},
        {"instance analog", {}, {}, {}, "analog-stereo", 50},
        {"instance mono", {}, {}, {}, "Mono", 50},
        {"instance plain", {}, {}, {}, "usb-1", 40},
    };
    for (const Case& c : cases) {
        AudioEndpointEntry e = entry("x");
        e.traits.jack = c.jack;
        e.traits.form_factor = c.form_factor;
        e.traits.form = c.form;
        e.identity.instance = c.instance;
        EXPECT_EQ(audio_input_score(e), c.score) << c.label;
    }
}

TEST(AudioInputOrder, TiesOnScoreGoByOrderThenDefaultThenId) {
    std::vector<AudioEndpointEntry> entries = {entry("b"), entry("a"), entry("c"), entry("d")};
    entries[0].traits.order = 0;  // b: order 0 beats an absent order
    entries[2].traits.order = 0;  // c: same order as b, but the default
    entries[2].traits.is_default = true;
    entries[3].traits.order = 4294967295u;  // d: the highest order still ties with none
    EXPECT_EQ(pick_best_audio_input(entries, {0, 1, 2, 3}), 2u);
    EXPECT_EQ(pick_best_audio_input(entries, {0, 1, 3}), 0u);
    EXPECT_EQ(pick_best_audio_input(entries, {3, 1}), 1u);  // equal orders: smaller id
    EXPECT_TRUE(audio_input_before(entries, 2, 0));
    EXPECT_FALSE(audio_input_before(entries, 0, 2));
    EXPECT_FALSE(audio_input_before(entries, 0, 0));
}

TEST(AudioInputOrder, IdsCompareAsBytesAndFullTiesKeepCandidateOrder) {
    std::vector<AudioEndpointEntry> entries = {entry("ab"), entry("a"), entry("\xC3\xA9"),
                                               entry("z"), entry("a")};
    EXPECT_EQ(pick_best_audio_input(entries, {0, 1}), 1u);  // a prefix first
    EXPECT_EQ(pick_best_audio_input(entries, {2, 3}), 3u);  // bytes unsigned
    EXPECT_EQ(pick_best_audio_input(entries, {4, 1}), 4u);
    EXPECT_EQ(pick_best_audio_input(entries, {1, 4}), 1u);
}

TEST(AudioInputOrder, PickingHandlesNoneOneAndManyCandidates) {
    std::vector<AudioEndpointEntry> entries;
    for (int i = 0; i < 30; ++i) {
        entries.push_back(entry("in" + std::to_string(100 + i)));
    }
    entries[23] = hdmi_input("in123", std::nullopt);
    std::vector<size_t> all;
    for (size_t i = 30; i-- > 0;) {
        all.push_back(i);
    }
    EXPECT_EQ(pick_best_audio_input(entries, all), 23u);
    EXPECT_EQ(pick_best_audio_input(entries, {}), std::nullopt);
    EXPECT_EQ(pick_best_audio_input(entries, {7}), 7u);
    EXPECT_EQ(pick_best_audio_input(entries, {30, 99}), std::nullopt);
}

TEST(CameraPairing, ContainerStepPrefersTheSignalInputAndSkipsMonitors) {
    AudioEndpointEntry monitor = hdmi_input("monitor", "abc-1");
    monitor.identity.instance = "monitor:alsa_output.hdmi";
    AudioEndpointEntry output = hdmi_input("output", "abc-1");
    output.identity.device_class = "audio_output";
    const std::vector<AudioEndpointEntry> entries = {
        webcam_mic("mic", "abc-1"),       monitor, output, hdmi_input("hdmi", " ABC-1 "),
        hdmi_input("elsewhere", "def-2"),
    };
    EXPECT_EQ(pair_camera_audio(camera("Capture", "{ABC-1}"), entries),
              (PairingOutcome{PairingKind::ByContainer, 3}));

    const std::vector<AudioEndpointEntry> only_monitor = {monitor, output};
    EXPECT_EQ(pair_camera_audio(camera("Capture", "{ABC-1}"), only_monitor),
              (PairingOutcome{PairingKind::NothingInContainer, std::nullopt}));
}

TEST(CameraPairing, NameStepPairsOnlyWhenTheMatchesShareOnePhysicalDevice) {
    const DeviceIdentity cam = camera("HD Webcam C615");
    struct Case {
        std::string_view label;
        std::vector<AudioEndpointEntry> entries;
        PairingOutcome outcome;
    };
    const Case cases[] = {
        {"two devices",
         {entry("Microphone (HD Webcam C615)", "a"), entry("HD Webcam C615 Line", "b")},
         {PairingKind::NoContainer, std::nullopt}},
        {"one device, keys normalised",
         {entry("Microphone (HD Webcam C615)", "{A}"), hdmi_input("HD Webcam C615 Line", " a ")},
         {PairingKind::ByName, 1}},
        {"none with a container",
         {webcam_mic("Microphone (HD Webcam C615)", std::nullopt),
          entry("HD Webcam C615 Line", std::nullopt)},
         {PairingKind::ByName, 1}},
        {"missing and empty containers differ",
         {entry("Microphone (HD Webcam C615)", std::nullopt), entry("HD Webcam C615 Line", "")},
         {PairingKind::NoContainer, std::nullopt}},
        {"no name matches", {entry("USB Audio", "a")}, {PairingKind::NoContainer, std::nullopt}},
        {"nothing listed", {}, {PairingKind::NoContainer, std::nullopt}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pair_camera_audio(cam, c.entries), c.outcome) << c.label;
    }
}

TEST(CameraPairing, NameStepRunsWhenTheContainerHoldsNoInput) {
    const std::vector<AudioEndpointEntry> entries = {entry("Microphone (2- Cam 4K)", "x"),
                                                     entry("Line (Cam 4KX)", "y")};
    EXPECT_EQ(pair_camera_audio(camera("Cam 4K", "abc-1"), entries),
              (PairingOutcome{PairingKind::ByName, 0}));
    // Three letters and digits are too few to pair by.
    const std::vector<AudioEndpointEntry> short_name = {entry("Cam Microphone", "x")};
    EXPECT_EQ(pair_camera_audio(camera("Cam", "abc-1"), short_name),
              (PairingOutcome{PairingKind::NothingInContainer, std::nullopt}));
    EXPECT_EQ(pair_camera_audio(camera("Cam", "   "), short_name),
              (PairingOutcome{PairingKind::NoContainer, std::nullopt}));
}

TEST(CameraPairing, CameraModelIsTheNeedleWithTheNameAsFallback) {
    DeviceIdentity cam = camera("USB Video Device");
    cam.model = "Brio 4K Stream";
    const std::vector<AudioEndpointEntry> entries = {entry("Microphone (Brio 4K Stream)", "a"),
                                                     entry("Headset", "b")};
    EXPECT_EQ(pair_camera_audio(cam, entries), (PairingOutcome{PairingKind::ByName, 0}));
    const std::vector<AudioEndpointEntry> by_name = {entry("USB Video Device Audio", "a")};
    EXPECT_EQ(pair_camera_audio(cam, by_name), (PairingOutcome{PairingKind::ByName, 0}));
}

TEST(JackKindName, KnownJacksAreNamedAndOthersComeBackTrimmed) {
    struct Case {
        std::string_view jack;
        std::string_view name;
    };
    const Case cases[] = {
        {"{D1B9CC2A-F519-417F-91C9-55FA65481001}", "HDMI"},
        {"e47e4031-3ea6-418d-8f9b-b73843ccba97", "DisplayPort"},
        {"dff21fe2-f70f-11d0-b917-00a0c9223196", "digital"},
        {"dff21fe5-f70f-11d0-b917-00a0c9223196", "S/PDIF"},
        {"dff21fe3-f70f-11d0-b917-00a0c9223196", "line"},
        {"dff21fe1-f70f-11d0-b917-00a0c9223196", "analog"},
        {"{DFF21BE1-F70F-11D0-B917-00A0C9223196}", "microphone"},
        {" xyz ", "xyz"},
        {" {} ", "{}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jack_kind_name(c.jack), c.name) << c.jack;
    }
}

TEST(DescribeAudioInput, ListsTheContainerAndTheKnownTraits) {
    AudioEndpointEntry mic = webcam_mic("HD Webcam C615", "{0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}");
    mic.traits.is_default = true;
    EXPECT_EQ(describe_audio_input(mic),
              "\"HD Webcam C615\" (in {0b1c2d3e-4f50-6172-8394-a5b6c7d8e9f0}, form factor 4, "
              "jack microphone, default)");

    AudioEndpointEntry all = entry("Line In");
    all.traits = {" xyz ", "line", 2, 0, false};
    EXPECT_EQ(describe_audio_input(all),
              "\"Line In\" (in no container, form factor 2, jack xyz, pin 0, line)");
}

TEST(EndpointTraits, ReadsAndWritesInTheReportsMemberOrder) {
    EXPECT_EQ(json::testing::value_outcome<EndpointTraits>(
                  R"({"default":true,"form":"webcam","jack":"x","order":3,"form_factor":4})"),
              R"(ok {"form_factor":4,"jack":"x","order":3,"form":"webcam","default":true})");
    EXPECT_EQ(json::testing::text_outcome<EndpointTraits>("{}"),
              R"(ok {"form_factor":null,"jack":null,"order":null,"form":null,"default":false})");
    EXPECT_EQ(json::testing::value_outcome<EndpointTraits>(R"({"order":-1})"),
              "invalid value: integer `-1`, expected u32");

    const EndpointTraits traits{"j", "tv", 9, 1, true};
    const auto text = json::to_compact(traits);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(json::read_text<EndpointTraits>(*text), traits);
    const auto document = json::to_document(traits);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(json::read_value<EndpointTraits>(*document), traits);
}

}  // namespace
}  // namespace tandra
