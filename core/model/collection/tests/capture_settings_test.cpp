// What capture sources capture, their layout sizes and crops, the delivered-size tracker and the
// camera repairs made when a collection opens.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/devices/capture_settings.h"
#include "model/collection/capture_settings_repairs.h"
#include "model/devices/capture_settings_size.h"
#include "model/devices/capture_settings_tracker.h"

namespace tandra {
namespace {

using namespace capture_identities;
using namespace std::chrono_literals;

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> entries) {
    PropertyBag bag;
    for (auto& [key, value] : entries) {
        bag.values.insert_or_assign(key, std::move(value));
    }
    return bag;
}

Value imported(std::string_view json_text) {
    auto parsed = json::parse_json_value(json_text);
    EXPECT_TRUE(parsed.has_value()) << json_text;
    return PropertyOpaque{parsed ? *parsed : json::Value{}};
}

Source source_of(std::string type_id, PropertyBag props) {
    Source source;
    source.id = Uuid{{1, 2, 3}};
    source.name = *parse_name("Cam");
    source.type_id = std::move(type_id);
    source.props = std::move(props);
    return source;
}

TEST(CaptureSettings, IdentityTakesOwnKeysBeforeImportedOnes) {
    struct Case {
        std::string_view type_id;
        PropertyBag bag;
        std::optional<CaptureIdentity> identity;
    };
    const Case cases[] = {
        {"tandra.camera",
         bag_of({{"device_path", PropertyText{"  USB#VID_046D&PID_085C "}},
                 {"device", PropertyText{"other"}}}),
         Camera{"usb#vid_046d&pid_085c"}},
        {"tandra.camera", bag_of({{"device", PropertyPath{"/dev/Video0"}}}), Camera{"/dev/video0"}},
        // A camera never takes the other program's device id.
        {"tandra.camera", bag_of({{"obs_settings", imported(R"({"device_id":"cam"})")}}),
         std::nullopt},
        {"tandra.audio_input",
         bag_of({{"device", PropertyText{"   "}},
                 {"obs_settings", imported(R"({"device_id":" Mic A "})")}}),
         AudioInput{"Mic A"}},
        // Kinds that do not count, and a URL, are absent.
        {"tandra.audio_input", bag_of({{"device", PropertyUrl{"mic"}}}), std::nullopt},
        {"tandra.audio_input", bag_of({{"device", int64_t{3}}}), std::nullopt},
        {"tandra.game_capture",
         bag_of({{"capture_mode", PropertyEnum{"any_fullscreen"}},
                 {"window", PropertyText{"T:C:game.exe"}}}),
         AnyFullscreen{}},
        {"tandra.game_capture",
         bag_of({{"capture_mode", PropertyEnum{"Any_Fullscreen"}},
                 {"window", PropertyText{"T:C:game.exe"}}}),
         Window{"game.exe", "t"}},
        {"tandra.game_capture",
         bag_of({{"obs_settings", imported(R"({"capture_mode":"any_fullscreen"})")}}),
         AnyFullscreen{}},
        {"tandra.window_capture",
         bag_of({{"obs_settings", imported(R"({"window":"Chat:Cls:C#3A\\Apps\\Chat.EXE"})")}}),
         Window{"chat.exe", "chat"}},
        {"tandra.display_capture",
         bag_of({{"obs_settings", imported(R"({"monitor_id":"DUMMY","monitor":"DISPLAY2"})")}}),
         Display{"DISPLAY2"}},
        {"tandra.display_capture",
         bag_of({{"obs_settings", imported(R"({"monitor_id":"DUMMY","monitor":2})")}}),
         std::nullopt},
        {"tandra.display_capture",
         bag_of({{"display", PropertyEnum{"HDMI-1"}},
                 {"obs_settings", imported(R"({"monitor_id":"m"})")}}),
         Display{"HDMI-1"}},
        // Imported settings that are no object give nothing.
        {"tandra.display_capture", bag_of({{"obs_settings", imported(R"(["monitor"])")}}),
         std::nullopt},
        {"tandra.Camera", bag_of({{"device", PropertyText{"x"}}}), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capture_identity(c.type_id, c.bag), c.identity) << c.type_id;
    }
}

TEST(CaptureSettings, WindowTextsUnescapeKeepTheFileNameAndCaseFold) {
    struct Case {
        std::string_view text;
        std::optional<Window> window;
    };
    const Case cases[] = {
        {"My#3AGame:UnityWndClass:Games/My#22Game.EXE", Window{"my#game.exe", "my:game"}},
        {"Title:Class", std::nullopt},
        {"Title:Class: ", std::nullopt},
        // A folder with no file still identifies a window, with an empty executable.
        {"Title:Class:Games/", Window{"", "title"}},
        {":Class:a.exe:extra:fields", Window{"a.exe", ""}},
        // Full case mappings: a sharp s folds to two letters.
        {"Stra\u00DFe:C:X.exe", Window{"x.exe", "strasse"}},
        // "#22" unescapes after "#3A", so an escaped "#" followed by "3A" stays "#3A".
        {"a#223A:C:x", Window{"x", "a#3a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_identity_from_text(c.text), c.window) << c.text;
    }
    EXPECT_EQ(window_text_executable("t:c: Games/My#22Game.EXE "), "Games/My#Game.EXE");
}

TEST(CaptureSettings, SizeTextsParseStrictly) {
    const std::optional<CaptureSize> full_hd = CaptureSize{1920, 1080};
    for (std::string_view text : {"1920x1080", "1920X1080", " 1920 \u00D7 1080 ", "+1920x+1080"}) {
        EXPECT_EQ(parse_size_text(text), full_hd) << text;
    }
    for (std::string_view text : {"1920x0", "x1080", "1920*1080", "-1920x1080", "+x1080",
                                  "4294967296x1", "1920x1080x5", "19 20x1080", "1920", ""}) {
        EXPECT_EQ(parse_size_text(text), std::nullopt) << text;
    }
    EXPECT_EQ(parse_size_text("4294967295x1"), (CaptureSize{4294967295u, 1}));
    EXPECT_EQ(format_size_text(1920, 1080), "1920x1080");
}

TEST(CaptureSettings, LayoutSizesBelongToTheirSourceTypes) {
    const PropertyBag sized = bag_of({{"layout_size", PropertyText{"1280x720"}}});
    const std::optional<CaptureSize> hd = CaptureSize{1280, 720};
    EXPECT_EQ(capture_layout_size(source_of("tandra.window_capture", sized)), hd);
    EXPECT_EQ(capture_layout_size(source_of("tandra.camera", sized)), std::nullopt);
    EXPECT_EQ(camera_layout_size(source_of("tandra.camera", sized)), hd);
    EXPECT_EQ(camera_layout_size(source_of("tandra.game_capture", sized)), std::nullopt);
    EXPECT_EQ(capture_layout_size(source_of("tandra.display_capture",
                                            bag_of({{"layout_size", PropertyEnum{"1280x720"}}}))),
              std::nullopt);

    const CropPx crop{100, 10, 200, 20};
    EXPECT_EQ(scale_crop_to_capture(source_of("tandra.display_capture", sized), 2560, 1080, crop),
              (ScaledCrop{200, 15, 400, 30}));
    // Cameras scale their crops themselves.
    EXPECT_EQ(scale_crop_to_capture(source_of("tandra.camera", sized), 2560, 1080, crop),
              (ScaledCrop{100, 10, 200, 20}));
}

TEST(CaptureSettings, LayoutSizeIsPinnedByTheFirstCropAndClearedWithTheLast) {
    using namespace layout_size_updates;
    const Source bare = source_of("tandra.game_capture", {});
    const Source pinned = source_of("tandra.game_capture", bag_of({{"layout_size", int64_t{0}}}));
    const std::vector<CropPx> cropped = {CropPx{}, CropPx{0, 4, 0, 0}};
    const std::vector<CropPx> uncropped = {CropPx{}};
    const CaptureSize hd{1280, 720};

    EXPECT_EQ(layout_size_update(bare, cropped, hd), LayoutSizeUpdate{Set{hd}});
    EXPECT_EQ(layout_size_update(bare, cropped, std::nullopt), LayoutSizeUpdate{Keep{}});
    EXPECT_EQ(layout_size_update(pinned, cropped, hd), LayoutSizeUpdate{Keep{}});
    EXPECT_EQ(layout_size_update(pinned, uncropped, hd), LayoutSizeUpdate{Clear{}});
    EXPECT_EQ(layout_size_update(pinned, {}, hd), LayoutSizeUpdate{Clear{}});
    EXPECT_EQ(layout_size_update(bare, {}, hd), LayoutSizeUpdate{Keep{}});
    EXPECT_EQ(layout_size_update(source_of("tandra.camera", {}), cropped, hd),
              LayoutSizeUpdate{Keep{}});
}

TEST(CaptureSettings, FitCropSizeLeavesAPixelOfEveryCrop) {
    struct Case {
        uint32_t width, height;
        std::vector<CropPx> crops;
        CaptureSize fitted;
    };
    const Case cases[] = {
        {1920, 1080, {CropPx{1919, 0, 0, 0}}, {1920, 1080}},
        // 2560x1080 is wider but of another aspect.
        {1920, 1080, {CropPx{1000, 0, 1000, 0}}, {2560, 1440}},
        {1920, 1080, {CropPx{1920, 0, 0, 0}}, {2560, 1440}},
        {1920, 1080, {CropPx{30000, 0, 0, 0}}, {30720, 17280}},
        // A tall crop doubles the size too, as far as the height needs.
        {1920, 1080, {CropPx{0, 5000, 0, 0}, CropPx{3000, 0, 0, 0}}, {15360, 8640}},
        // Doubling stops once the width passes 32767, fitting or not.
        {1920, 1080, {CropPx{70000, 0, 0, 0}}, {61440, 34560}},
        {0, 0, {}, {1, 1}},
        // Sums of large crops do not wrap round into a fit.
        {1920, 1080, {CropPx{4294967295u, 0, 4294967295u, 0}}, {61440, 34560}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_crop_size(c.width, c.height, c.crops), c.fitted) << c.width;
    }
}

TEST(CaptureSettings, TrackerConfirmsASizeAfterOneSecond) {
    CaptureSizeTracker tracker;
    const CaptureSize hd{1280, 720};
    const CaptureSize full_hd{1920, 1080};
    EXPECT_EQ(observe(tracker, hd, 0ms), std::nullopt);
    EXPECT_EQ(observe(tracker, hd, 500ms), std::nullopt);
    EXPECT_EQ(stable_size(tracker), std::nullopt);
    EXPECT_EQ(observe(tracker, hd, 1200ms), (CaptureSizeChange{std::nullopt, hd}));
    EXPECT_EQ(stable_size(tracker), hd);
    EXPECT_EQ(observe(tracker, hd, 3000ms), std::nullopt);

    EXPECT_EQ(observe(tracker, full_hd, 5000ms), std::nullopt);
    // While a new size waits, the confirmed one is no longer what is delivered.
    EXPECT_EQ(stable_size(tracker), std::nullopt);
    EXPECT_EQ(observe(tracker, full_hd, 5900ms), std::nullopt);
    // An instant from before the one noted confirms nothing.
    EXPECT_EQ(observe(tracker, full_hd, 4000ms), std::nullopt);
    EXPECT_EQ(observe(tracker, full_hd, 6000ms), (CaptureSizeChange{hd, full_hd}));
    EXPECT_EQ(stable_size(tracker), full_hd);
}

TEST(CaptureSettings, CameraRepairsPutShiftedWidthsAndBadRatesRight) {
    const Source camera =
        source_of("tandra.camera", bag_of({{"layout_size", PropertyText{"125829120x1080"}},
                                           {"capture_resolution", PropertyText{"125829121x1080"}},
                                           {"capture_fps", PropertyText{"0"}}}));
    const std::vector<CaptureSizeRepair> repairs = camera_setting_repairs(camera);
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0], (CaptureSizeRepair{camera.id, camera.name, "layout_size",
                                             "125829120x1080", "1920x1080"}));
    EXPECT_EQ(repairs[1].key, "capture_fps");
    EXPECT_EQ(repairs[1].new_text, "auto");

    for (std::string_view size :
         {"125829120x0", "125829121x1080", "1073807360x1080", "65536x16385", "1920x1080"}) {
        EXPECT_TRUE(camera_setting_repairs(
                        source_of("tandra.camera",
                                  bag_of({{"layout_size", PropertyText{std::string(size)}}})))
                        .empty())
            << size;
    }
    const auto fps_repaired = [](std::string_view fps) {
        return !camera_setting_repairs(
                    source_of("tandra.camera",
                              bag_of({{"capture_fps", PropertyText{std::string(fps)}}})))
                    .empty();
    };
    for (std::string_view fps :
         {"0", "-30", " -inf ", "-Infinity", "+0", "-0.0", "-1e999", "1e-999"}) {
        EXPECT_TRUE(fps_repaired(fps)) << fps;
    }
    for (std::string_view fps :
         {"30", "auto", "NaN", "-nan", "0x0", "+-1", "", "1e999", "-30fps"}) {
        EXPECT_FALSE(fps_repaired(fps)) << fps;
    }
    // Only cameras, and only text properties, are repaired.
    EXPECT_TRUE(camera_setting_repairs(
                    source_of("tandra.game_capture", bag_of({{"capture_fps", PropertyText{"0"}}})))
                    .empty());
    EXPECT_TRUE(
        camera_setting_repairs(source_of("tandra.camera", bag_of({{"capture_fps", int64_t{0}}})))
            .empty());
}

}  // namespace
}  // namespace tandra
