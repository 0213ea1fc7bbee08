#include <gtest/gtest.h>

#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/frame/screenshots/screenshots.h"

namespace tandra::render {
namespace {

TEST(Screenshots, PremultipliedColourIsMadeStraightInIntegers) {
    struct Case {
        std::array<uint8_t, 4> in, out;
    };
    const Case cases[] = {
        {{255, 0, 0, 128}, {255, 0, 0, 128}},  // clamped
        {{64, 64, 64, 128}, {128, 128, 128, 128}}, {{1, 2, 3, 0}, {1, 2, 3, 0}},
        {{10, 20, 30, 255}, {10, 20, 30, 255}},    {{1, 0, 0, 1}, {255, 0, 0, 1}},
        {{100, 50, 0, 200}, {128, 64, 0, 200}},  // (100 + 100·255) / 200 = 128
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px(c.in.begin(), c.in.end());
        straighten_premultiplied(px);
        EXPECT_EQ(px, std::vector<uint8_t>(c.out.begin(), c.out.end()))
            << int(c.in[0]) << "," << int(c.in[3]);
    }
}

// A straight sRGB colour, premultiplied in linear light and encoded again as the card stores it,
// comes back as itself (within one step of rounding), not lighter.
TEST(Screenshots, EncodedPremultipliedColourComesBackAsTheStraightColour) {
    auto to_linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto to_encoded = [](double l) {
        return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
    };
    for (const int alpha : {1, 64, 128, 200, 254}) {
        for (const int colour : {0, 40, 128, 200, 255}) {
            SCOPED_TRACE(::testing::Message() << colour << " at alpha " << alpha);
            const double stored = to_encoded(to_linear(colour / 255.0) * alpha / 255.0) * 255.0;
            std::vector<uint8_t> px{static_cast<uint8_t>(std::lround(stored)), 0, 0,
                                    static_cast<uint8_t>(alpha)};
            straighten_encoded_premultiplied(px);
            // One step of the stored byte spans several straight steps at a low alpha.
            const int slack = alpha < 64 ? 40 : 2;
            EXPECT_NEAR(px[0], colour, slack);
            EXPECT_EQ(px[3], alpha);
        }
    }
    std::vector<uint8_t> edges{7, 8, 9, 0, 7, 8, 9, 255};
    straighten_encoded_premultiplied(edges);
    EXPECT_EQ(edges, (std::vector<uint8_t>{7, 8, 9, 0, 7, 8, 9, 255}));
}

TEST(Screenshots, ASourceIsTakenAtItsOwnSizeWithinSixteenTo16384) {
    struct Case {
        const char* name;
        SourceScreenshotSize in;
        ScreenshotSize expected;
    };
    auto natural = [](std::optional<ScreenshotSize> own) {
        return [own](ScreenshotSize) { return own; };
    };
    auto padded = [](uint32_t each_side) {
        return [each_side](ScreenshotSize size) {
            return ScreenshotSize{size.first + 2 * each_side, size.second};
        };
    };
    const Case cases[] = {
        {"a live picture",
         {ScreenshotSize{640, 360}, "tandra.capture", {}, {1920, 1080}, {}, {}},
         {640, 360}},
        {"a colour source of size (0.5, 0.25)",
         {{}, "tandra.color", std::pair(0.5, 0.25), {1920, 1080}, {}, {}},
         {540, 270}},
        {"a size that is not positive",
         {{}, "tandra.color", std::pair(0.0, 0.25), {1920, 1080}, {}, {}},
         {1920, 1080}},
        {"a size on another kind",
         {{}, "tandra.text", std::pair(0.5, 0.25), {1920, 1080}, {}, {}},
         {1920, 1080}},
        {"nothing of its own on a tiny canvas", {{}, "tandra.text", {}, {8, 4}, {}, {}}, {16, 16}},
        {"its own size wins",
         {{}, "tandra.image", {}, {1920, 1080}, natural(ScreenshotSize{300, 20000}), {}},
         {300, 16384}},
        {"a huge size property",
         {{}, "tandra.aurora", std::pair(1e300, 0.1), {1920, 1080}, {}, {}},
         {16384, 108}},
        // A colour square of one canvas height padded by 420 pixels each side fills the canvas.
        {"padded by its filters",
         {{}, "tandra.color", std::pair(1.0, 1.0), {1920, 1080}, {}, padded(420)},
         {1920, 1080}},
        {"padded past the largest side",
         {{}, "tandra.image", {}, {1920, 1080}, natural(ScreenshotSize{16000, 20}), padded(420)},
         {16384, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(source_shot_size(c.in), c.expected);
    }
}

struct FakeRenderer {
    bool active = false;
    bool active_while_drawing = false;
    int cleared = 0;
    std::vector<std::string> draws;
    bool reuse = false;

    ScreenshotPorts ports() {
        ScreenshotPorts p;
        p.main_canvas = [] { return std::optional<ScreenshotSize>({2, 1}); };
        p.scene_exists = [](const Uuid& id) { return id == Uuid{{7}}; };
        p.reuse_layer = [this](const ShotTarget&) -> std::optional<RenderResult<Screenshot>> {
            if (!reuse) {
                return std::nullopt;
            }
            draws.push_back("reused");
            return Screenshot{{64, 64, 64, 128}, 1, 1};
        };
        p.draw_canvas = [this](const Uuid& scene, bool on_air,
                               ScreenshotSize size) -> RenderResult<Screenshot> {
            active_while_drawing = active;
            draws.push_back(fmt_draw(scene, on_air, size));
            return Screenshot{std::vector<uint8_t>(size.first * size.second * 4, 128), size.first,
                              size.second};
        };
        p.source_size = [](const Uuid&, ScreenshotSize) { return ScreenshotSize{16, 16}; };
        p.draw_source = [this](const Uuid&, ScreenshotSize size) -> RenderResult<Screenshot> {
            draws.push_back("source " + std::to_string(size.first));
            return render_failure(RenderError::Kind::Readback, "read-back failed");
        };
        p.clear_on_air_scenes = [this] { ++cleared; };
        return p;
    }
    static std::string fmt_draw(const Uuid& scene, bool on_air, ScreenshotSize size) {
        return std::to_string(scene.bytes[0]) + (on_air ? " on air " : " ") +
               std::to_string(size.first) + "x" + std::to_string(size.second);
    }
};

TEST(Screenshots, EachShotDrawsWhatItNeedsAndTheFlagIsClearedOnEveryWayOut) {
    const Uuid program{{3}};
    FakeRenderer r;
    auto shot = render_screenshot(r.active, {ShotKind::program, {}}, program, r.ports());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(r.active_while_drawing);
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.draws, (std::vector<std::string>{"3 2x1"}));
    EXPECT_EQ(shot->pixels[0], 255);  // 128 premultiplied at alpha 128 comes back straight
    EXPECT_EQ(r.cleared, 1);

    EXPECT_TRUE(render_screenshot(r.active, {ShotKind::scene, Uuid{{7}}}, program, r.ports()));
    EXPECT_EQ(r.draws.back(), "7 on air 2x1");
    auto missing = render_screenshot(r.active, {ShotKind::scene, Uuid{{8}}}, program, r.ports());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, RenderError::Kind::NoMainCanvas);

    auto failed = render_screenshot(r.active, {ShotKind::source, Uuid{{9}}}, program, r.ports());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, "read-back failed");
    EXPECT_EQ(r.draws.back(), "source 16");
    EXPECT_FALSE(r.active);
    EXPECT_EQ(r.cleared, 2);  // a failed draw leaves what is on air

    auto captures = render_screenshot(r.active, {ShotKind::captures, {}}, program, r.ports());
    ASSERT_FALSE(captures);
    EXPECT_EQ(captures.error().text,
              "the captures showing are taken one picture each (render_captures)");

    r.reuse = true;
    auto reused = render_screenshot(r.active, {ShotKind::source, Uuid{{9}}}, program, r.ports());
    ASSERT_TRUE(reused);
    EXPECT_EQ(r.draws.back(), "reused");
    EXPECT_EQ(reused->pixels, (std::vector<uint8_t>{128, 128, 128, 128}));

    ScreenshotPorts no_canvas = r.ports();
    no_canvas.main_canvas = [] { return std::optional<ScreenshotSize>(); };
    auto none = render_screenshot(r.active, {ShotKind::program, {}}, program, no_canvas);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, RenderError::Kind::NoMainCanvas);
    EXPECT_FALSE(r.active);
}

TEST(Screenshots, APngIsWrittenAndReadsBackByteForByte) {
    const std::string path =
        ::testing::TempDir() + "tandra-shot-" + std::to_string(::getpid()) + ".png";
    Screenshot shot{{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6}, 2, 2};
    ASSERT_TRUE(write_screenshot_png(path, shot));
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(back, shot.pixels);
    ::unlink(path.c_str());

    shot.height = 3;  // more rows than bytes
    EXPECT_FALSE(write_screenshot_png(path, shot));
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// A write that cannot finish leaves no file behind, under the final name or the hidden one, and
// an earlier picture under the name stays whole.
TEST(Screenshots, AFailedWriteLeavesNoFileAndKeepsTheEarlierOne) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::path(::testing::TempDir()) / ("tandra-shots-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Screenshot good{{1, 2, 3, 255}, 1, 1};
    const fs::path kept = folder / "kept.png";
    ASSERT_TRUE(write_screenshot_png(kept.string(), good));
    const auto kept_size = fs::file_size(kept);

    // The name is taken by a folder: the picture is written, then cannot take its place.
    fs::create_directories(folder / "taken.png" / "inside");
    EXPECT_FALSE(write_screenshot_png((folder / "taken.png").string(), good));
    // A folder that does not exist: nothing can be written at all.
    EXPECT_FALSE(write_screenshot_png((folder / "missing" / "shot.png").string(), good));
    // Too few bytes for the size over the earlier picture.
    EXPECT_FALSE(write_screenshot_png(kept.string(), Screenshot{{1, 2, 3}, 1, 1}));
    // The disk refuses the rest of a larger picture half way through writing it over the earlier
    // one (the process may write files of at most 4 KiB for a moment).
    {
        Screenshot noise{std::vector<uint8_t>(128 * 128 * 4), 128, 128};
        uint32_t bits = 12345;
        for (uint8_t& byte : noise.pixels) {
            bits = bits * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(bits >> 24);
        }
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit small = before;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = static_cast<bool>(write_screenshot_png(kept.string(), noise));
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_FALSE(written);
    }

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept.png", "taken.png"}));
    EXPECT_TRUE(fs::is_directory(folder / "taken.png"));
    EXPECT_EQ(fs::file_size(kept), kept_size);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra::render
