#include "answers/plain/capture_targets.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "json/write.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json::Value());
}

TEST(CaptureTargets, DisplaysReadWithDefaultsAndSaturatingNumbers) {
    std::vector<DisplayInfo> displays = read_display_infos(parse(
        R"(["x", {"id":"d1","name":"Left","x":-1920,"y":0,"width":1920,"height":1080,"primary":true},
            {"x":100.5,"width":-5,"primary":"true"},
            {"x":9223372036854775807,"y":-9223372036854775808,"width":18446744073709551615,
             "height":4294967296}])"));
    ASSERT_EQ(displays.size(), 4u);
    EXPECT_EQ(displays[0], DisplayInfo{});
    EXPECT_EQ(displays[1], (DisplayInfo{"d1", "Left", -1920, 0, 1920, 1080, true}));
    EXPECT_EQ(displays[2], DisplayInfo{});
    // Beyond 32 bits: the nearest value that fits, never the low 32 bits.
    EXPECT_EQ(displays[3], (DisplayInfo{"", "", 2147483647, -2147483648, 4294967295u,
                                        4294967295u, false}));
    EXPECT_TRUE(read_display_infos(parse(R"({"x":1})")).empty());
}

TEST(CaptureTargets, WindowsCountEveryElementInTheirOrder) {
    std::vector<WindowInfo> windows =
        read_window_infos(parse(R"([5, {"title":"T","game":""}, {"game":null}])"));
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].order, 1u);
    EXPECT_EQ(windows[1].title, "T");
    EXPECT_EQ(windows[1].order, 2u);
    EXPECT_EQ(windows[1].game, "");
    EXPECT_EQ(windows[2].game, std::nullopt);
}

TEST(CaptureTargets, PositionWordsPlaceDisplaysAmongTheOthers) {
    auto words = [](std::vector<std::pair<int32_t, int32_t>> corners) {
        std::vector<DisplayInfo> displays;
        for (auto [x, y] : corners) {
            displays.push_back(DisplayInfo{"", "", x, y, 1920, 1080, false});
        }
        return display_position_words(displays);
    };
    EXPECT_EQ(words({{0, 0}}), std::vector<std::string>{""});
    EXPECT_EQ(words({{0, 0}, {1920, 0}}), (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(words({{0, 0}, {1920, 0}, {3840, 0}}),
              (std::vector<std::string>{"left", "middle", "right"}));
    EXPECT_EQ(words({{0, 0}, {1920, 0}, {0, 1080}, {1920, 1080}}),
              (std::vector<std::string>{"top left", "top right", "bottom left", "bottom right"}));
    EXPECT_EQ(words({{0, 0}, {3840, 0}, {1920, 1080}, {0, 2160}, {3840, 2160}})[2], "middle");
}

TEST(CaptureTargets, WindowEntriesEscapeTheSavedIdentifier) {
    const ListedWindow window{"a#:b", "Cls", "app.exe", 42};
    EXPECT_EQ(json::to_compact_text(window_entry_json(window, "/opt/app", 42, "a game")),
              R"({"class":"Cls","exe":"app.exe","game":"a game","matched":true,)"
              R"("path":"/opt/app","title":"a#:b","window":"a#22#3Ab:Cls:app.exe"})");
    EXPECT_EQ(*window_entry_json(window, "", std::nullopt, std::nullopt).find("matched")->if_bool(),
              false);
    EXPECT_EQ(*window_entry_json(window, "", 41, std::nullopt).find("matched")->if_bool(), false);
}

TEST(CaptureTargets, KindsOfShownSources) {
    ModelState state;
    Source window;
    window.id = new_id();
    window.type_id = "tandra.window_capture";
    state.sources = std::move(state.sources).set(window.id, share(window));
    Source shouty = window;
    shouty.id = new_id();
    shouty.type_id = "tandra.Window_capture";
    state.sources = std::move(state.sources).set(shouty.id, share(shouty));
    const Uuid missing = new_id();
    auto kinds = capture_kind_of_source({window.id, shouty.id, missing}, state);
    EXPECT_EQ(kinds.at(uuid_text(window.id)), "window");
    EXPECT_EQ(kinds.at(uuid_text(shouty.id)), "other");
    EXPECT_EQ(kinds.at(uuid_text(missing)), "other");
}

}  // namespace
}  // namespace tandra
