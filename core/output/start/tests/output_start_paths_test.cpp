#include <gtest/gtest.h>

#include "output/start/destination_network.h"
#include "output/start/recording_canvas_paths.h"

namespace tandra {
namespace {

TEST(RecordingCanvasPaths, EachModesFiles) {
    using Paths = std::vector<std::filesystem::path>;
    EXPECT_EQ(canvas_recording_paths(RecordedCanvases::both, "D:/rec/Show.mp4"),
              (Paths{"D:/rec/Show.mp4", "D:/rec/Show-vertical.mp4"}));
    EXPECT_EQ(canvas_recording_paths(RecordedCanvases::vertical_only, "D:/rec/Show.mp4"),
              (Paths{"D:/rec/Show.mp4"}));
    EXPECT_EQ(canvas_recording_paths(RecordedCanvases::main_only, "/rec/Show.mkv"),
              (Paths{"/rec/Show.mkv"}));
    EXPECT_EQ(canvas_recording_paths(RecordedCanvases::both, "/rec/notes"),
              (Paths{"/rec/notes", "/rec/notes-vertical"}));
}

struct NetworkFixture {
    std::vector<std::string> lines;
    NetworkChoiceReading<std::string> reading{
        [](const json::Value& value) -> Result<std::string> {
            if (!value.is_string()) {
                return fail("expected a card name");
            }
            return std::get<std::string>(value.data);
        },
        [](const std::string& choice) { return "preferred " + choice; },
        [this](std::string_view line) { lines.emplace_back(line); }};
};

TEST(DestinationNetworkChoice, ReadLoggedOrStudioWide) {
    struct Case {
        json::Value settings;
        std::optional<std::string> choice;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {json::Object{{"network", json::Value("eth1")}},
         "eth1",
         {"[network] Twitch streams on its own choice: preferred eth1\n"}},
        {json::Object{{"network", json::Value()}}, std::nullopt, {}},
        {json::Object{}, std::nullopt, {}},
        {json::Value("not an object"), std::nullopt, {}},
        {json::Object{{"network", json::Value(3)}},
         std::nullopt,
         {"[network] Twitch's network card choice isn't readable (expected a card name): using "
          "Studio's\n"}},
    };
    for (const Case& c : cases) {
        NetworkFixture fixture;
        EXPECT_EQ(destination_network_choice(c.settings, "Twitch", fixture.reading), c.choice);
        EXPECT_EQ(fixture.lines, c.lines);
    }
}

}  // namespace
}  // namespace tandra
