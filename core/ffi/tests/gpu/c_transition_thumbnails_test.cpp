// The transition thumbnails entry: a transition as the collection stores it, played between the
// built-in pictures on the renderer's device into the caller's buffer; its refusals, and a shader
// that cannot be used left as the renderer's last error. The buffer is written only on 0.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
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
