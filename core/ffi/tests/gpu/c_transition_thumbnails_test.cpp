// The transition thumbnails entry: a transition as the collection stores it, played between the
// built-in pictures on the renderer's device into the caller's buffer; a Move and a change layer
// by layer played on the preview scene of colour layers; a luma wipe following its own picture;
// its refusals, and a shader that cannot be used left as the renderer's last error. The buffer is
// written only on 0.

#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "media/test_media/test_media.h"

namespace tandra {
namespace {

constexpr uint32_t width = 32;
constexpr uint32_t height = 18;
constexpr uint32_t frames = 8;
constexpr size_t frame_bytes = size_t{width} * height * 4;
constexpr uint8_t untouched = 0xAB;

struct FreeRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using Renderer = std::unique_ptr<TandraRenderer, FreeRenderer>;

struct Strip {
    int32_t answer = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> frame(size_t i) const {
        const auto start = bytes.begin() + static_cast<ptrdiff_t>(i * frame_bytes);
        return {start, start + static_cast<ptrdiff_t>(frame_bytes)};
    }
};

// The entry's answer once the renderer is made (or its last answer after 30 s), into a buffer of
// `length` bytes first filled with `untouched`.
Strip ask(TandraRenderer* renderer, const char* transition, size_t length, uint32_t w = width,
          uint32_t h = height, uint32_t count = frames) {
    Strip strip{0, std::vector<uint8_t>(length, untouched)};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        strip.answer = core_renderer_transition_thumbnails(renderer, transition, w, h, count,
                                                           strip.bytes.data(), strip.bytes.size());
        if (strip.answer == -2 && core_renderer_last_error(renderer)[0] == '\0') {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // still being made
        } else {
            break;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return strip;
}

TEST(CTransitionThumbnails, EachKindMovesFromTheFirstPictureToTheSecond) {
    Renderer renderer(core_renderer_new(nullptr));
    ASSERT_NE(renderer, nullptr);
    const Strip cut = ask(renderer.get(), R"({"type":"cut"})", frame_bytes * frames);
    ASSERT_EQ(cut.answer, 0) << core_renderer_last_error(renderer.get());
    const std::vector<uint8_t> first = cut.frame(0);
    const std::vector<uint8_t> second = cut.frame(frames - 1);
    ASSERT_NE(first, second);
    const char* kinds[] = {
        R"({"type":"fade","duration_ms":300})",
        R"({"type":"slide","direction":"up","duration_ms":500,"reverse":true})",
        R"({"type":"luma_wipe","duration_ms":400})",
        R"({"type":"effect","effect":"iris","duration_ms":600})",
        R"({"type":"pack","id":"fade","duration_ms":700})",
        R"({"type":"fade_to_color","color":[1,1,1,1],"duration_ms":300})",
    };
    for (const char* kind : kinds) {
        const Strip strip = ask(renderer.get(), kind, frame_bytes * frames);
        ASSERT_EQ(strip.answer, 0) << kind << ": " << core_renderer_last_error(renderer.get());
        // A still at both ends: the first picture before the start, the second after the end.
        EXPECT_EQ(strip.frame(0), first) << kind;
        EXPECT_EQ(strip.frame(frames - 1), second) << kind;
        bool between = false;
        for (uint32_t i = 1; i + 1 < frames; ++i) {
            between = between || (strip.frame(i) != first && strip.frame(i) != second);
        }
        EXPECT_TRUE(between) << kind << ": no frame on the way";
    }
}

bool all_near(const std::vector<uint8_t>& frame, std::array<int, 4> colour) {
    for (size_t i = 0; i < frame.size(); ++i) {
        if (std::abs(int{frame[i]} - colour[i % 4]) > 12) {
            return false;
        }
    }
    return true;
}

TEST(CTransitionThumbnails, AStingerLaysItsVideoOverTheSwitch) {
    const TestFolder folder;
    const std::string video = (folder.path() / "sting.mkv").string();
    // Green all through: Y, U, V of (0, 255, 0) in limited range.
    write_test_media(video, {64, 48, 25, false, true, false, {{145, 54, 34}}});
    Renderer renderer(core_renderer_new(nullptr));
    const Strip cut = ask(renderer.get(), R"({"type":"cut"})", frame_bytes * frames);
    ASSERT_EQ(cut.answer, 0) << core_renderer_last_error(renderer.get());
    const std::string with_video = R"({"type":"stinger","path":")" + video + R"("})";
    const Strip stinger = ask(renderer.get(), with_video.c_str(), frame_bytes * frames);
    ASSERT_EQ(stinger.answer, 0) << core_renderer_last_error(renderer.get());
    for (uint32_t i = 0; i < frames; ++i) {
        EXPECT_TRUE(all_near(stinger.frame(i), {0, 255, 0, 255})) << "frame " << i;
    }
    // A video that cannot be read: the built-in stinger picture stands in over the switch.
    const Strip stand_in =
        ask(renderer.get(), R"({"type":"stinger","path":"/no/such.webm"})", frame_bytes * frames);
    ASSERT_EQ(stand_in.answer, 0) << core_renderer_last_error(renderer.get());
    EXPECT_NE(stand_in.frame(frames / 2), cut.frame(frames / 2));
    EXPECT_FALSE(all_near(stand_in.frame(frames / 2), {0, 255, 0, 255}));
}

// The preview scene's colours as 8-bit sRGB.
constexpr std::array<int, 4> backdrop{27, 35, 48, 255};
constexpr std::array<int, 4> gold_light{212, 175, 55, 255};
constexpr std::array<int, 4> light{232, 236, 242, 255};
constexpr std::array<int, 4> leaving{92, 69, 18, 255};
constexpr std::array<int, 4> arriving{250, 247, 240, 255};

// A point of the preview scene in units of the canvas height, and the colour it shows.
struct ScenePoint {
    const char* what;
    double x;
    double y;
    std::array<int, 4> colour;
};

// Whether each point of a frame of scene_width x scene_height shows its colour (within 3).
constexpr uint32_t scene_width = 96;
constexpr uint32_t scene_height = 54;
constexpr double scene_aspect = double(scene_width) / scene_height;

testing::AssertionResult shows(const std::vector<uint8_t>& frame,
                               const std::vector<ScenePoint>& points) {
    for (const ScenePoint& point : points) {
        const auto column = static_cast<size_t>(std::floor(point.x * scene_height));
        const auto row = static_cast<size_t>(std::floor(point.y * scene_height));
        const size_t at = (row * scene_width + column) * 4;
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(int{frame[at + c]} - point.colour[c]) > 3) {
                return testing::AssertionFailure()
                       << point.what << " at (" << column << ", " << row << ") is "
                       << int{frame[at]} << ", " << int{frame[at + 1]} << ", " << int{frame[at + 2]}
                       << ", " << int{frame[at + 3]};
            }
        }
    }
    return testing::AssertionSuccess();
}

TEST(CTransitionThumbnails, AMoveAndALayerByLayerChangePlayThePreviewSceneFromOutToIn) {
    Renderer renderer(core_renderer_new(nullptr));
    const double a = scene_aspect;
    // The layers' centres in the first layout ("Out") and in the second ("In").
    const ScenePoint gold_out{"GoldLight in Out", 0.12 + 0.175, 0.15 + 0.175, gold_light};
    const ScenePoint light_out{"Light in Out", a - 0.45 + 0.15, 0.55 + 0.15, light};
    const ScenePoint leaving_out{"Leaving in Out", 0.5 * a - 0.12 + 0.125, 0.6 + 0.125, leaving};
    const ScenePoint gold_in{"GoldLight in In", a - 0.75 + 0.28, 0.2 + 0.28, gold_light};
    const ScenePoint light_in{"Light in In", 0.1 + 0.12, 0.5 + 0.12, light};
    const ScenePoint arriving_in{"Arriving in In", 0.5 * a - 0.11 + 0.11, 0.1 + 0.11, arriving};
    const auto over_backdrop = [](ScenePoint point) {
        point.colour = backdrop;
        return point;
    };
    const std::vector<ScenePoint> in_scene{gold_in, light_in, arriving_in,
                                           over_backdrop(leaving_out), over_backdrop(gold_out)};
    // Half way GoldLight has glided and grown to between its two places; neither end shows it.
    const ScenePoint gold_between{"GoldLight half way", (0.295 + a - 0.47) / 2, (0.325 + 0.48) / 2,
                                  gold_light};
    const std::vector<ScenePoint> half_way{gold_between, over_backdrop(gold_out),
                                           over_backdrop(gold_in), over_backdrop(light_out),
                                           over_backdrop(light_in)};
    struct Case {
        const char* transition;
        std::vector<ScenePoint> out_scene;
    };
    const Case cases[] = {
        {R"({"type":"move","duration_ms":1000})",
         {gold_out, light_out, leaving_out, over_backdrop(arriving_in), over_backdrop(gold_in)}},
        // The leaving layer plays its hide under the layers both scenes show, the full-canvas
        // backdrop among them, as a change layer by layer draws on air.
        {R"({"type":"layer_by_layer"})",
         {gold_out, light_out, over_backdrop(leaving_out), over_backdrop(arriving_in),
          over_backdrop(gold_in)}},
    };
    // Nine frames: the fifth lies half way through the switch.
    constexpr uint32_t count = 9;
    constexpr size_t scene_bytes = size_t{scene_width} * scene_height * 4;
    for (const Case& c : cases) {
        const Strip strip = ask(renderer.get(), c.transition, scene_bytes * count, scene_width,
                                scene_height, count);
        ASSERT_EQ(strip.answer, 0)
            << c.transition << ": " << core_renderer_last_error(renderer.get());
        const auto frame = [&](size_t i) {
            const auto start = strip.bytes.begin() + static_cast<ptrdiff_t>(i * scene_bytes);
            return std::vector<uint8_t>(start, start + static_cast<ptrdiff_t>(scene_bytes));
        };
        EXPECT_TRUE(shows(frame(0), c.out_scene)) << c.transition;
        EXPECT_TRUE(shows(frame(count / 2), half_way)) << c.transition;
        EXPECT_TRUE(shows(frame(count - 1), in_scene)) << c.transition;
    }
}

// A picture of `w` x `h` whose upper half is black and lower half white.
void write_split_png(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t v = y < h / 2 ? 0 : 255;
            uint8_t* p = &rgba[(size_t{y} * w + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

// Whether rows [first, end) of `frame` are those of `reference`.
bool rows_of(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& reference,
             uint32_t first, uint32_t end) {
    const size_t row = size_t{width} * 4;
    return std::equal(frame.begin() + first * row, frame.begin() + end * row,
                      reference.begin() + first * row);
}

TEST(CTransitionThumbnails, ALumaWipeFollowsItsOwnPicture) {
    const TestFolder folder;
    const std::string picture = (folder.path() / "split.png").string();
    write_split_png(picture, 40, 20);
    Renderer renderer(core_renderer_new(nullptr));
    const Strip cut = ask(renderer.get(), R"({"type":"cut"})", frame_bytes * frames);
    ASSERT_EQ(cut.answer, 0) << core_renderer_last_error(renderer.get());
    const std::vector<uint8_t> a = cut.frame(0);
    const std::vector<uint8_t> b = cut.frame(frames - 1);
    const Strip pattern =
        ask(renderer.get(), R"({"type":"luma_wipe","duration_ms":400})", frame_bytes * frames);
    ASSERT_EQ(pattern.answer, 0) << core_renderer_last_error(renderer.get());
    const auto wipe_of = [](const std::string& path) {
        return R"({"type":"luma_wipe","duration_ms":400,"pattern":{"kind":"image","path":")" +
               path + R"("}})";
    };
    const Strip own = ask(renderer.get(), wipe_of(picture).c_str(), frame_bytes * frames);
    ASSERT_EQ(own.answer, 0) << core_renderer_last_error(renderer.get());

    // On the way the picture's dark upper half has gone over to the other side while its light
    // lower half has not: whole rows, not the built-in pattern's columns.
    const std::vector<uint8_t> midway = own.frame(frames / 2);
    const uint32_t quarter = height / 4;
    const bool upper_first =
        rows_of(midway, b, 0, quarter) && rows_of(midway, a, height - quarter, height);
    const bool lower_first =
        rows_of(midway, a, 0, quarter) && rows_of(midway, b, height - quarter, height);
    EXPECT_TRUE(upper_first != lower_first) << "the rows do not follow the picture";
    EXPECT_FALSE(rows_of(pattern.frame(frames / 2), a, 0, quarter) ||
                 rows_of(pattern.frame(frames / 2), b, 0, quarter));
    EXPECT_TRUE(rows_of(own.frame(0), a, height / 2, height));
    EXPECT_EQ(own.frame(frames - 1), b);

    // A picture that cannot be read: the first built-in pattern stands in.
    const Strip unread =
        ask(renderer.get(), wipe_of("/no/such/wipe.png").c_str(), frame_bytes * frames);
    ASSERT_EQ(unread.answer, 0) << core_renderer_last_error(renderer.get());
    EXPECT_EQ(unread.bytes, pattern.bytes);
}

TEST(CTransitionThumbnails, AShaderThatCannotBeUsedSaysWhy) {
    Renderer renderer(core_renderer_new(nullptr));
    struct Case {
        const char* transition;
        std::string error_start;
    };
    const Case cases[] = {
        {R"({"type":"shader","path":"/no/such/wave.wgsl"})", "can't read the shader file"},
        {R"({"type":"pack","id":"no-such-pack"})", R"(this Studio has no pack transition)"},
    };
    for (const Case& c : cases) {
        const Strip strip = ask(renderer.get(), c.transition, 16 * 9 * 4 * 2, 16, 9, 2);
        EXPECT_EQ(strip.answer, -2) << c.transition;
        EXPECT_TRUE(
            std::string(core_renderer_last_error(renderer.get())).starts_with(c.error_start))
            << core_renderer_last_error(renderer.get());
        EXPECT_EQ(strip.bytes, std::vector<uint8_t>(strip.bytes.size(), untouched));
    }
}

TEST(CTransitionThumbnails, BadAsksAreRefusedAndWriteNothing) {
    Renderer renderer(core_renderer_new(nullptr));
    // Made and drawing first, so that a refusal cannot be mistaken for a renderer still starting.
    ASSERT_EQ(ask(renderer.get(), "{\"type\":\"fade\"}\n", frame_bytes * frames).answer, 0)
        << core_renderer_last_error(renderer.get());
    struct Refusal {
        const char* name;
        const char* transition;
        size_t length;
        uint32_t w = width, h = height, count = frames;
    };
    const Refusal refusals[] = {
        {"no text", nullptr, frame_bytes * frames},
        {"not UTF-8", "{\"type\":\"fa\xc3\x28\"}", frame_bytes * frames},
        {"not JSON", "{\"type\":", frame_bytes * frames},
        {"not a transition", R"({"type":"dissolve"})", frame_bytes * frames},
        {"a character after it", R"({"type":"fade"} x)", frame_bytes * frames},
        {"one byte short", R"({"type":"fade"})", frame_bytes * frames - 1},
        {"no width", R"({"type":"fade"})", frame_bytes * frames, 0},
        {"no height", R"({"type":"fade"})", frame_bytes * frames, width, 0},
        {"no frames", R"({"type":"fade"})", frame_bytes * frames, width, height, 0},
        {"too narrow", R"({"type":"fade"})", frame_bytes * frames, 4},
        {"too many frames", R"({"type":"fade"})", frame_bytes * 65, width, height, 65},
    };
    for (const Refusal& r : refusals) {
        const Strip strip = ask(renderer.get(), r.transition, r.length, r.w, r.h, r.count);
        EXPECT_EQ(strip.answer, -1) << r.name;
        EXPECT_EQ(strip.bytes, std::vector<uint8_t>(r.length, untouched)) << r.name;
        EXPECT_STREQ(core_renderer_last_error(renderer.get()), "") << r.name;
    }
    std::vector<uint8_t> buffer(frame_bytes * frames);
    EXPECT_EQ(core_renderer_transition_thumbnails(renderer.get(), R"({"type":"fade"})", width,
                                                  height, frames, nullptr, buffer.size()),
              -1);
    EXPECT_EQ(core_renderer_transition_thumbnails(nullptr, R"({"type":"fade"})", width, height,
                                                  frames, buffer.data(), buffer.size()),
              -1);
}

}  // namespace
}  // namespace tandra
