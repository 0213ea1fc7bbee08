// The source picture entry: one source drawn alone into the caller's buffer, with one of its
// filters left out or a filter added when the override asks, fitted and centred on transparent
// black in straight alpha; refusals leave the buffer untouched.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "output/screenshots/png_file.h"
#include "ffi/tandra_core.h"
#include "model/state/tests/model_fixtures.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using Pixel = std::array<uint8_t, 4>;

constexpr Pixel red{255, 0, 0, 255};
constexpr Pixel blue{0, 0, 255, 255};
constexpr Pixel clear{0, 0, 0, 0};
constexpr uint8_t untouched = 0xAB;

using filter_testing::swap_red_and_blue;

// A 64 x 36 canvas whose program shows a green colour; "Red", a red colour over the whole canvas
// that no scene uses, with one swapping filter (so it shows blue); "Plain", the same red without
// filters; "Half", a half-bright red at half alpha, and "Dim", the same red opaque.
struct Collection {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid red;
    Uuid swap;
    Uuid plain;
    Uuid half;
    Uuid dim;
    Uuid colour(std::string_view name, Rgba rgba) {
        const Uuid id = add_source(state, name, "tandra.color");
        set_source_property(state, id, "color", Value(rgba));
        set_source_property(state, id, "size", Value(std::pair<double, double>{64.0 / 36, 1}));
        return id;
    }
    Collection() {
        const Uuid program = state.program.begin()->second;
        add_layer(state, program, item_contents::Source{colour("Green", Rgba{0, 1, 0, 1})});
        red = colour("Red", Rgba{1, 0, 0, 1});
        swap = add_filter(state, red, "Swap");
        edit_source(state, red, [&](Source& s) {
            s.filters.back().type_id = "tandra.filter.color_correction";
        });
        plain = colour("Plain", Rgba{1, 0, 0, 1});
        half = colour("Half", Rgba{0.5, 0, 0, 0.5});
        dim = colour("Dim", Rgba{0.5, 0, 0, 1});
    }
};

struct FreeRenderer {
    void operator()(TandraRenderer* renderer) const { core_renderer_free(renderer); }
};
using Renderer = std::unique_ptr<TandraRenderer, FreeRenderer>;

// A renderer handle showing `state` on its main canvas with the renderer's own phases and the
// swapping filter pass.
Renderer showing(const ModelState& state) {
    auto model = std::make_shared<const ModelState>(state);
    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    parts.filter_pass = swap_red_and_blue;
    Renderer renderer(make_renderer_handle(std::make_shared<clock::SystemTickClock>(), [parts] {
                          render::RendererSetup quiet;
                          quiet.print = [](std::string_view) {};
                          return clock::make_gpu_program_renderer(quiet,
                                                                  clock::program_phases(parts));
                      }).release());
    clock::feed_and_want_main(*renderer->state,
                              std::make_shared<clock::ModelClockFeed>(1, [model] { return model; }),
                              64, 36);
    return renderer;
}

struct Picture {
    int32_t answer = 0;
    uint32_t width = 0;
    std::vector<uint8_t> rgba;
    Pixel at(uint32_t x, uint32_t y) const {
        const size_t i = (size_t(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// The entry's answer once the renderer is made (or the last answer, after 30 s), into a buffer
// of `length` bytes (width x height x 4 unless given) first filled with `untouched`.
Picture ask(TandraRenderer* renderer, TandraCore* core, const std::string& id,
            const char* override_json, uint32_t width, uint32_t height,
            std::optional<uint64_t> length = std::nullopt) {
    Picture picture{0, width,
                    std::vector<uint8_t>(length.value_or(uint64_t{width} * height * 4), untouched)};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        picture.answer =
            core_renderer_source_picture(renderer, core, id.c_str(), override_json, width, height,
                                         picture.rgba.data(), picture.rgba.size());
        if (picture.answer == -2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } while (picture.answer == -2 && std::chrono::steady_clock::now() < deadline);
    return picture;
}

bool all_untouched(const Picture& picture) {
    for (uint8_t byte : picture.rgba) {
        if (byte != untouched) {
            return false;
        }
    }
    return true;
}

void expect_near(Pixel got, Pixel want, int slack, const std::string& where) {
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[c], want[c], slack) << where << " channel " << c;
    }
}

struct OverrideCase {
    const char* name;
    bool filtered;              // the red source with its swap, else the plain one
    std::string override_json;  // "null" for no override at all
    Pixel shown;
};

TEST(CSourcePicture, TheOverrideLeavesOutOrAddsAFilterOnlyForThePicture) {
    Collection collection;
    const std::string swap = uuid_text(collection.swap);
    const std::string add = R"("type_id":"tandra.filter.color_correction")";
    const OverrideCase cases[] = {
        {"no override: its own filter swaps", true, "null", blue},
        {"its filter left out", true, R"({"without":")" + swap + "\"}", red},
        {"a swap added, with an empty bag", false, "{" + add + "}", blue},
        {"a swap added with its settings", false, "{" + add + R"(,"props":{"values":{}}})", blue},
        {"its filter left out and a swap added", true, R"({"without":")" + swap + "\"," + add + "}",
         blue},
        {"an array changes nothing", true, "[1,2]", blue},
        {"a number changes nothing", false, "7", red},
        {"a numeric without is ignored", true, R"({"without":7})", blue},
        {"a type that is not a text is ignored", false, R"({"type_id":3,"props":5})", red},
        // No override after all those: none of them stuck to either source.
        {"no override again", true, "null", blue},
        {"no override on the plain one", false, "null", red},
    };
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer = showing(collection.state);
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        const char* text = c.override_json == "null" ? nullptr : c.override_json.c_str();
        const Picture picture =
            ask(renderer.get(), core.get(),
                uuid_text(c.filtered ? collection.red : collection.plain), text, 32, 18);
        ASSERT_EQ(picture.answer, 0);
        for (uint32_t y = 0; y < 18; y += 3) {
            for (uint32_t x = 0; x < 32; x += 3) {
                expect_near(picture.at(x, y), c.shown, 5,
                            "at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

TEST(CSourcePicture, ThePictureIsFittedCentredAndInStraightAlpha) {
    Collection collection;
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer = showing(collection.state);
    const std::string without = R"({"without":")" + uuid_text(collection.swap) + "\"}";
    // The 16:9 source in a square: 32 x 18 in rows 7 to 24, transparent black above and below.
    const Picture square =
        ask(renderer.get(), core.get(), uuid_text(collection.red), without.c_str(), 32, 32);
    ASSERT_EQ(square.answer, 0);
    for (uint32_t y = 0; y < 32; ++y) {
        const Pixel want = y < 7 || y >= 25 ? clear : red;
        for (uint32_t x = 0; x < 32; x += 5) {
            expect_near(square.at(x, y), want, y == 7 || y == 24 ? 40 : 5,
                        "at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    // Half-bright red at half alpha comes out as the colour the opaque one shows, at half alpha,
    // not as the card's premultiplied colour.
    const Picture half =
        ask(renderer.get(), core.get(), uuid_text(collection.half), nullptr, 16, 9);
    const Picture dim = ask(renderer.get(), core.get(), uuid_text(collection.dim), nullptr, 16, 9);
    ASSERT_EQ(half.answer, 0);
    ASSERT_EQ(dim.answer, 0);
    const Pixel opaque = dim.at(8, 4);
    ASSERT_GT(opaque[0], 100);
    expect_near(half.at(8, 4), {opaque[0], 0, 0, 128}, 3, "the middle");
}

// A canvas-sized picture of one-pixel black and white columns, written for the test.
class CSourcePictureOfColumns : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-source-picture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    Uuid add_columns(ModelState& state) {
        std::vector<uint8_t> rgba;
        for (uint32_t y = 0; y < 36; ++y) {
            for (uint32_t x = 0; x < 64; ++x) {
                const uint8_t v = x % 2 == 0 ? 0 : 255;
                rgba.insert(rgba.end(), {v, v, v, 255});
            }
        }
        const std::filesystem::path file = folder_ / "columns.png";
        EXPECT_TRUE(shots::write_png_replacing(file, rgba, {64, 36}));
        const Uuid id = add_source(state, "Columns", "tandra.image");
        set_source_property(state, id, "file", Value(PropertyPath{file.string()}));
        return id;
    }

    std::filesystem::path folder_;
};

// A quarter of the picture's size is reached in two halvings on the card, each averaging 2 x 2
// pixels in linear light: black and white columns become the grey that is half as bright, which
// is encoded as 188. Averaging the encoded bytes (as a filter on the processor does) would give
// a far darker 128.
TEST_F(CSourcePictureOfColumns, AFinePatternIsAveragedInLinearLight) {
    Collection collection;
    const Uuid columns = add_columns(collection.state);
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer = showing(collection.state);
    // The picture file is read in the background: asked again until it shows.
    Picture picture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        picture = ask(renderer.get(), core.get(), uuid_text(columns), nullptr, 16, 9);
        ASSERT_EQ(picture.answer, 0);
    } while (picture.at(8, 4)[3] == 0 && std::chrono::steady_clock::now() < deadline);
    for (uint32_t y = 0; y < 9; y += 2) {
        for (uint32_t x = 0; x < 16; x += 3) {
            expect_near(picture.at(x, y), {188, 188, 188, 255}, 3,
                        "at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
}

struct RefusalCase {
    const char* name;
    bool with_core;
    std::string id;
    const char* override_json;
    uint32_t width, height;
    std::optional<uint64_t> length;
};

TEST(CSourcePicture, RefusalsAnswerMinusOneAndWriteNothing) {
    Collection collection;
    Collection other;  // its ids are none of this collection's
    const std::string red = uuid_text(collection.red);
    const RefusalCase cases[] = {
        {"no core", false, red, nullptr, 8, 8, std::nullopt},
        {"not an id", true, "red", nullptr, 8, 8, std::nullopt},
        {"no such source", true, uuid_text(other.red), nullptr, 8, 8, std::nullopt},
        {"a width of 0", true, red, nullptr, 0, 8, 64},
        {"a buffer one byte short", true, red, nullptr, 8, 8, 8 * 8 * 4 - 1},
        {"a side over 16384", true, red, nullptr, 16385, 1, 16385 * 4},
        {"an override that is not JSON", true, red, "{without", 8, 8, std::nullopt},
        {"a without that is not an id", true, red, R"({"without":"nope"})", 8, 8, std::nullopt},
        {"props that are not a bag", true, red, R"({"type_id":"tandra.filter.blur","props":5})", 8,
         8, std::nullopt},
        {"left out: a filter the source does not have", true, red, nullptr, 8, 8, std::nullopt},
    };
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    Renderer renderer = showing(collection.state);
    // The last case leaves out another source's filter: the private copy refuses it, which is a
    // failed drawing (-3) rather than a bad argument.
    const std::string foreign = R"({"without":")" + uuid_text(other.swap) + "\"}";
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool foreign_filter = std::string(c.name).starts_with("left out");
        const Picture picture =
            ask(renderer.get(), c.with_core ? core.get() : nullptr, c.id,
                foreign_filter ? foreign.c_str() : c.override_json, c.width, c.height, c.length);
        EXPECT_EQ(picture.answer, foreign_filter ? -3 : -1);
        EXPECT_TRUE(all_untouched(picture));
    }
}

TEST(CSourcePicture, ARendererShowingNoCollectionAnswersMinusTwo) {
    Collection collection;
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::vector<uint8_t> buffer(8 * 8 * 4, untouched);
    const int32_t answer =
        core_renderer_source_picture(renderer, core.get(), uuid_text(collection.red).c_str(),
                                     nullptr, 8, 8, buffer.data(), buffer.size());
    core_renderer_free(renderer);
    EXPECT_EQ(answer, -2);
    EXPECT_EQ(buffer, std::vector<uint8_t>(8 * 8 * 4, untouched));
    EXPECT_EQ(core_renderer_source_picture(nullptr, core.get(), uuid_text(collection.red).c_str(),
                                           nullptr, 8, 8, buffer.data(), buffer.size()),
              -1);
}

}  // namespace
}  // namespace tandra
