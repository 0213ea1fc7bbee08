// The transition frames entry: a pack transition drawn between the caller's two pictures (or one
// of them and an empty side) at the caller's progress values, its refusals, and a drawing failure
// left as the renderer's last error; the buffer is written only when every frame was drawn.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"

namespace tandra {
namespace {

using Pixel = std::array<int, 4>;

constexpr uint32_t width = 8;
constexpr uint32_t height = 4;
constexpr size_t frame_bytes = size_t{width} * height * 4;
constexpr uint8_t untouched = 0xAB;

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel clear{0, 0, 0, 0};
// Half of each stored value: pack shaders mix the pictures as they are encoded.
constexpr Pixel half_red_half_blue{128, 0, 128, 255};

struct FreeRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using Renderer = std::unique_ptr<TandraRenderer, FreeRenderer>;

std::vector<uint8_t> filled(Pixel colour) {
    std::vector<uint8_t> picture(frame_bytes);
    for (size_t i = 0; i < picture.size(); ++i) {
        picture[i] = static_cast<uint8_t>(colour[i % 4]);
    }
    return picture;
}

struct Strip {
    int32_t answer = 0;
    std::vector<uint8_t> bytes;
    Pixel at(size_t frame, uint32_t x, uint32_t y) const {
        const size_t i = frame * frame_bytes + (size_t{y} * width + x) * 4;
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }
};

// The entry's answer once the renderer is made (or its last answer after 30 s), into a buffer of
// `length` bytes first filled with `untouched`.
Strip ask(TandraRenderer* renderer, const char* request, const uint8_t* from, const uint8_t* to,
          const std::vector<double>& progress, size_t length) {
    Strip strip{0, std::vector<uint8_t>(length, untouched)};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        strip.answer = core_renderer_transition_frames(
            renderer, request, from, to, width, height, progress.data(),
            static_cast<uint32_t>(progress.size()), strip.bytes.data(), strip.bytes.size());
        if (strip.answer == -2 && core_renderer_last_error(renderer)[0] == '\0') {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // still being made
        } else {
            break;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return strip;
}

void expect_frame(const Strip& strip, size_t frame, Pixel want) {
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Pixel got = strip.at(frame, x, y);
            for (size_t c = 0; c < 4; ++c) {
                EXPECT_NEAR(got[c], want[c], 3)
                    << "frame " << frame << " at " << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(CTransitionFrames, AFadeMixesTheTwoPicturesAtEachProgress) {
    Renderer renderer(core_renderer_new(nullptr));
    ASSERT_NE(renderer, nullptr);
    const std::vector<uint8_t> from = filled(red);
    const std::vector<uint8_t> to = filled(blue);
    const Strip strip = ask(renderer.get(), R"({"id":"fade","other":1})", from.data(), to.data(),
                            {0, 0.5, 1}, frame_bytes * 3);
    ASSERT_EQ(strip.answer, 0) << core_renderer_last_error(renderer.get());
    expect_frame(strip, 0, red);
    expect_frame(strip, 1, half_red_half_blue);
    expect_frame(strip, 2, blue);
}

TEST(CTransitionFrames, OnlyTheToPictureGivenDrawsTheFromSideEmpty) {
    Renderer renderer(core_renderer_new(nullptr));
    const std::vector<uint8_t> to = filled(blue);
    const Strip strip = ask(renderer.get(), R"({"id":"fade","params":{}})", nullptr, to.data(),
                            {0, 1}, frame_bytes * 2);
    ASSERT_EQ(strip.answer, 0) << core_renderer_last_error(renderer.get());
    expect_frame(strip, 0, clear);
    expect_frame(strip, 1, blue);
}

struct Refusal {
    const char* name;
    const char* request;
    bool from, to;
    std::vector<double> progress;
    size_t length;
    bool null_buffer = false;
};

TEST(CTransitionFrames, BadAsksAreRefusedAndWriteNothing) {
    Renderer renderer(core_renderer_new(nullptr));
    const std::vector<uint8_t> picture = filled(red);
    const Refusal cases[] = {
        {"a buffer one byte short", R"({"id":"fade"})", true, true, {0, 1}, frame_bytes * 2 - 1},
        {"neither picture", R"({"id":"fade"})", false, false, {0, 1}, frame_bytes * 2},
        {"no frames", R"({"id":"fade"})", true, false, {}, frame_bytes},
        {"no buffer", R"({"id":"fade"})", true, false, {0}, frame_bytes, true},
        {"a request that is an array", R"(["fade"])", true, true, {0}, frame_bytes},
        {"a request without an id", R"({"params":{}})", true, true, {0}, frame_bytes},
        {"settings that are not a map",
         R"({"id":"fade","params":null})",
         true,
         true,
         {0},
         frame_bytes},
        {"a request that is not JSON", "{id", true, true, {0}, frame_bytes},
        {"no request", nullptr, true, true, {0}, frame_bytes},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buffer(c.length, untouched);
        EXPECT_EQ(core_renderer_transition_frames(
                      renderer.get(), c.request, c.from ? picture.data() : nullptr,
                      c.to ? picture.data() : nullptr, width, height, c.progress.data(),
                      static_cast<uint32_t>(c.progress.size()),
                      c.null_buffer ? nullptr : buffer.data(), buffer.size()),
                  -1);
        EXPECT_EQ(buffer, std::vector<uint8_t>(c.length, untouched));
    }
    const double progress[] = {0};
    std::vector<uint8_t> buffer(frame_bytes, untouched);
    EXPECT_EQ(
        core_renderer_transition_frames(renderer.get(), R"({"id":"fade"})", picture.data(), nullptr,
                                        width, height, nullptr, 1, buffer.data(), buffer.size()),
        -1);
    EXPECT_EQ(
        core_renderer_transition_frames(renderer.get(), R"({"id":"fade"})", picture.data(), nullptr,
                                        0, height, progress, 1, buffer.data(), buffer.size()),
        -1);
    EXPECT_EQ(
        core_renderer_transition_frames(nullptr, R"({"id":"fade"})", picture.data(), nullptr, width,
                                        height, progress, 1, buffer.data(), buffer.size()),
        -1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(frame_bytes, untouched));
}

TEST(CTransitionFrames, MoreThanSixtyFourFramesOrALargerSideAreRefusedUndrawn) {
    Renderer renderer(core_renderer_new(nullptr));
    const std::vector<uint8_t> picture = filled(red);
    // Sixty-four frames are drawn.
    const Strip strip = ask(renderer.get(), R"({"id":"fade"})", picture.data(), picture.data(),
                            std::vector<double>(64, 0.5), frame_bytes * 64);
    ASSERT_EQ(strip.answer, 0) << core_renderer_last_error(renderer.get());
    expect_frame(strip, 63, red);

    // 65 with a buffer that holds them all are refused, not drawn.
    const std::vector<double> progress(65, 0.5);
    std::vector<uint8_t> buffer(frame_bytes * progress.size(), untouched);
    EXPECT_EQ(core_renderer_transition_frames(
                  renderer.get(), R"({"id":"fade"})", picture.data(), picture.data(), width,
                  height, progress.data(), static_cast<uint32_t>(progress.size()), buffer.data(),
                  buffer.size()),
              -1);
    EXPECT_EQ(std::string(core_renderer_last_error(renderer.get())),
              "pack_frames renders 1 to 64 frames a call, not 65");
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), untouched));

    // So is one row 4097 pixels wide.
    const std::vector<uint8_t> wide(size_t{4097} * 4, 200);
    const double once[] = {0.5};
    std::vector<uint8_t> row(wide.size(), untouched);
    EXPECT_EQ(core_renderer_transition_frames(renderer.get(), R"({"id":"fade"})", wide.data(),
                                              nullptr, 4097, 1, once, 1, row.data(), row.size()),
              -1);
    EXPECT_EQ(std::string(core_renderer_last_error(renderer.get())),
              "pack_frames renders 1 to 4096 pixels a side, not 4097 x 1");
    EXPECT_EQ(row, std::vector<uint8_t>(row.size(), untouched));
}

TEST(CTransitionFrames, AnUnknownPackIsADrawingFailureWithItsText) {
    Renderer renderer(core_renderer_new(nullptr));
    const std::vector<uint8_t> picture = filled(red);
    const Strip strip = ask(renderer.get(), R"({"id":"no-such-pack"})", picture.data(), nullptr,
                            {0, 1}, frame_bytes * 2);
    EXPECT_EQ(strip.answer, -2);
    EXPECT_EQ(std::string(core_renderer_last_error(renderer.get())),
              "this Studio has no pack transition \"no-such-pack\"");
    EXPECT_EQ(strip.bytes, std::vector<uint8_t>(frame_bytes * 2, untouched));
}

}  // namespace
}  // namespace tandra
