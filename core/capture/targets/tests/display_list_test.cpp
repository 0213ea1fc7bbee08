#include "capture/targets/display_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/targets/window_spec.h"
#include "json/write.h"

namespace tandra::capture {
namespace {

DisplayRecord display(const char* id, int32_t x, int32_t y, uint32_t w = 1920, uint32_t h = 1080,
                      bool primary = false) {
    return {id, std::string("Screen ") + id, x, y, w, h, primary};
}

TEST(DisplayList, PositionLabelsFollowTheLayout) {
    struct Case {
        std::vector<DisplayRecord> displays;
        std::vector<std::string> labels;
    };
    for (const Case& c : std::vector<Case>{
             {{display("a", 0, 0)}, {""}},
             {{display("a", 0, 0), display("b", 1920, 0)}, {"left", "right"}},
             {{display("a", 0, 0), display("b", 1920, 0), display("c", 3840, 0)},
              {"left", "middle", "right"}},
             {{display("a", 0, 0), display("b", 1920, 0), display("c", 0, 1080),
               display("d", 1920, 1080)},
              {"top left", "top right", "bottom left", "bottom right"}},
             {{display("a", 0, 0), display("b", 0, 1080)}, {"top", "bottom"}},
             {{display("a", -1920, 0), display("b", 0, 0, 0, 1080)}, {"left", "right"}}}) {
        EXPECT_EQ(position_labels(c.displays), c.labels) << c.displays.size();
    }
}

TEST(DisplayList, NamesCarryTheSizeAndLabelAndTheCurrentIsMarked) {
    const std::vector<DisplayRecord> displays{display("a", 0, 0), display("b", 1920, 0, 0, 1080, true)};
    const TargetList primary = display_targets(displays, std::nullopt);
    EXPECT_EQ(json::to_compact_text(primary.current), "\"b\"");
    EXPECT_EQ(json::to_compact_text(primary.targets[0]),
              "{\"current\":false,\"display\":\"Screen a\",\"group\":\"displays\",\"height\":1080,"
              "\"id\":\"a\",\"name\":\"Screen a \xc2\xb7 1920\xc3\x97" "1080 \xc2\xb7 left\","
              "\"position\":\"left\",\"primary\":false,\"width\":1920,\"x\":0,\"y\":0}");
    // A display of width 0 keeps its name without the size part.
    EXPECT_EQ(*primary.targets[1].if_object()->at("name").if_string(), "Screen b \xc2\xb7 right");

    const TargetList chosen = display_targets(displays, "a");
    EXPECT_EQ(json::to_compact_text(chosen.current), "\"a\"");
    EXPECT_EQ(chosen.targets[1].if_object()->at("current"), json::Value(false));
}

TEST(DisplayList, AMissingDisplayIsListedAndTheFirstStandsInWithoutAChoice) {
    const std::vector<DisplayRecord> one{display("a", 0, 0)};
    const TargetList missing = display_targets(one, "HDMI-2");
    ASSERT_EQ(missing.targets.size(), 2u);
    EXPECT_EQ(json::to_compact_text(missing.targets[1]),
              "{\"current\":true,\"group\":\"displays\",\"id\":\"HDMI-2\",\"missing\":true,"
              "\"name\":\"HDMI-2 (not connected)\"}");
    EXPECT_EQ(json::to_compact_text(missing.current), "\"HDMI-2\"");
    const TargetList first = display_targets(one, std::nullopt);
    EXPECT_EQ(first.targets[0].if_object()->at("current"), json::Value(true));
    EXPECT_TRUE(display_targets({}, std::nullopt).current.is_null());
}

TEST(DisplayList, TheSavedDisplayComesFromTheCaptureOrTheImportedSettings) {
    EXPECT_EQ(saved_display_id("DP-1", "HDMI-1"), "DP-1");
    EXPECT_EQ(saved_display_id("", "HDMI-1"), "HDMI-1");
    EXPECT_EQ(saved_display_id(std::nullopt, "DUMMY"), std::nullopt);
    EXPECT_EQ(saved_display_id(std::nullopt, ""), std::nullopt);
}

TEST(WindowSpec, ColonsAndHashesRoundTrip) {
    const std::string saved = encode_window_spec("Notes: #1", "Notes", "notes");
    EXPECT_EQ(saved, "Notes#3A #221:Notes:notes");
    EXPECT_EQ(parse_saved_window_spec(saved, 2), (WindowSpec{"Notes: #1", "Notes", "notes", 2}));
    EXPECT_EQ(saved_window_title(saved), "Notes: #1");
    EXPECT_EQ(parse_saved_window_spec("a:b:c:d", 0), (WindowSpec{"a", "b", "c", 0}));
    EXPECT_FALSE(parse_saved_window_spec("a:b", 0));
    EXPECT_EQ(saved_window_title("no separators"), "no separators");
}

TEST(WindowSpec, TheSavedFormOfEachTextAndWhatReadsBack) {
    struct Case {
        std::string title, class_name, exe;
        std::string saved;
    };
    const Case written[] = {
        {"a:b#c", "K", "x.exe", "a#3Ab#22c:K:x.exe"},
        {"#3A", "", "", "#223A::"},  // "#" first, so the title reads back as "#3A"
        {"", "", "", "::"},
    };
    for (const Case& c : written) {
        EXPECT_EQ(encode_window_spec(c.title, c.class_name, c.exe), c.saved);
        EXPECT_EQ(parse_saved_window_spec(c.saved, 1),
                  (WindowSpec{c.title, c.class_name, c.exe, 1}))
            << c.saved;
    }
    struct Read {
        const char* saved;
        std::optional<WindowSpec> spec;
    };
    const Read read[] = {
        {"a:b", std::nullopt},
        {"a", std::nullopt},
        {"a:b:", WindowSpec{"a", "b", "", 0}},
        {"a:b:c:d", WindowSpec{"a", "b", "c", 0}},  // a fourth part is ignored
        {"a#3A:b#22:c#3A#22", WindowSpec{"a:", "b#", "c:#", 0}},
    };
    for (const Read& r : read) {
        EXPECT_EQ(parse_saved_window_spec(r.saved, 0), r.spec) << r.saved;
    }
}

}  // namespace
}  // namespace tandra::capture
