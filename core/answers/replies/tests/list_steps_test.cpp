#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/list_steps.h"
#include "answers/replies/platform_canvas.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;
using testing::parsed;
using Texts = std::vector<std::string>;

TEST(ListSteps, JsonSourcesKeepTheirTextsInOrder) {
    json::Value channels = parsed(R"([{"id":"a"},{"id":3},{"name":"x"},{"id":"b"},"c"])");
    EXPECT_EQ(ids_of_listed_channels(&channels), (Texts{"a", "b"}));
    EXPECT_EQ(ids_of_listed_channels(nullptr), Texts{});
    json::Value not_a_list = parsed(R"({"id":"a"})");
    EXPECT_EQ(ids_of_listed_channels(&not_a_list), Texts{});

    EXPECT_EQ(texts_of_array(*parsed(R"(["a",1,null,"b"])").if_array()), (Texts{"a", "b"}));

    using Pairs = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(texts_under_key(parsed(R"({"k":["a",2,"b"]})"), "k"),
              (Pairs{{"a", false}, {"b", false}}));
    EXPECT_EQ(texts_under_key(parsed(R"({"k":"a"})"), "k"), Pairs{});
    EXPECT_EQ(texts_under_key(parsed(R"(["a"])"), "k"), Pairs{});
    EXPECT_EQ(texts_under_key(parsed(R"({"j":["a"]})"), "k"), Pairs{});

    std::vector<EmoteConnection> connections = emote_picker_connections(
        *parsed(R"([{"platform":"twitch","state":{"on":true}},{"platform":4},7])").if_array());
    ASSERT_EQ(connections.size(), 3u);
    EXPECT_EQ(connections[0].platform, "twitch");
    EXPECT_EQ(compact(connections[0].state), R"({"on":true})");
    EXPECT_EQ(connections[1].platform, "");
    EXPECT_TRUE(connections[1].state.is_null());
    EXPECT_EQ(connections[2].platform, "");
}

TEST(ListSteps, TextTestsAreExact) {
    const Texts keys = {"orbisk", "twitch", "kick"};
    EXPECT_EQ(keys_not_in(keys, Texts{}), keys);
    EXPECT_EQ(keys_not_in(keys, Texts{"kick", "Twitch"}), (Texts{"orbisk", "twitch"}));
    EXPECT_EQ(other_keys(keys, "twitch"), (Texts{"orbisk", "kick"}));
    EXPECT_EQ(json_looking_texts(Texts{"{", "", " {x}", "{\"a\":1}", "x{"}),
              (Texts{"{", "{\"a\":1}"}));
    EXPECT_EQ(present_texts(std::nullopt, std::nullopt), Texts{});
    EXPECT_EQ(present_texts(std::nullopt, "b"), Texts{"b"});
    EXPECT_EQ(present_texts("a", "b"), (Texts{"a", "b"}));
    EXPECT_EQ(youtube_text(LivePlatformText{"YouTube", "t"}), Texts{"t"});
    EXPECT_EQ(youtube_text(LivePlatformText{"youtube", "t"}), Texts{});
    EXPECT_EQ(youtube_text(std::nullopt), Texts{});
}

TEST(ListSteps, DevicesOfOneKindAndTheirDescriptions) {
    const std::vector<DeviceEntry> devices = {{"audio_input", "Mic"},
                                              {"audio_input_2", "Other"},
                                              {"Audio_Input", "Shouting"},
                                              {"video", "Cam \"HD\""}};
    std::vector<const DeviceEntry*> inputs = audio_input_devices(devices);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0], &devices[0]);
    EXPECT_EQ(device_descriptions(devices),
              (Texts{"audio_input \"Mic\"", "audio_input_2 \"Other\"", "Audio_Input \"Shouting\"",
                     "video \"Cam \"HD\"\""}));
}

TEST(ListSteps, PlatformCanvasesKeepTheirStoredOrder) {
    EXPECT_EQ(compact(platform_canvases_to_json({})), "[]");
    const PlatformCanvas both[] = {PlatformCanvas::main, PlatformCanvas::vertical};
    EXPECT_EQ(compact(platform_canvases_to_json(both)), R"(["main","vertical"])");
    const PlatformCanvas reversed[] = {PlatformCanvas::vertical, PlatformCanvas::main};
    EXPECT_EQ(compact(platform_canvases_to_json(reversed)), R"(["vertical","main"])");
}

}  // namespace
}  // namespace tandra
