#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/images/picture_store/picture_loading.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;
using namespace std::chrono_literals;
using Requests = std::vector<std::pair<std::string, bool>>;  // path, later

// Each pixel tells its row and column, so rows poured on different frames can be checked.
ReadPicture picture_of(uint32_t w, uint32_t h, uint8_t alpha = 255) {
    ReadPicture read;
    read.decoded.width = w;
    read.decoded.height = h;
    read.decoded.pixels.resize(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &read.decoded.pixels[(size_t{y} * w + x) * 4];
            p[0] = uint8_t(y);
            p[1] = uint8_t(y >> 8);
            p[2] = uint8_t(x);
            p[3] = alpha;
        }
    }
    read.decoded.opaque = alpha == 255;
    read.auto_key.verdict = 7;  // seen again in the store's keys
    return read;
}

struct FakeWatch final : FileWatch {
    WatchedFiles watched;
    std::vector<std::string> changed;
    void watch(const WatchedFiles& files) override { watched = files; }
    std::vector<std::string> take_changed() override { return std::exchange(changed, {}); }
};

struct Wants {
    PicturePaths all, on_air, prefetch, upcoming, kept_only;
    FramePictureSets sets() const { return {all, on_air, prefetch, upcoming, kept_only}; }
};

struct LoopFixture {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    PictureCard card{device, health, limits, {layout.get(), sampler.get()}};
    PictureStores stores;
    PictureLoading loading;

    Requests requests;
    std::vector<std::string> promoted;
    std::vector<PictureRead> answers;
    FakeWatch watch;
    std::map<std::string, uint64_t> file_times;
    std::map<std::string, ReadPicture> files;  // what a read on the frame finds
    std::vector<std::string> frame_reads;
    std::vector<std::string> lines;

    StillClock::time_point now{1h};
    int64_t frame_time_ms = 1'000'000'000;

    LoopFixture() { loading.picture_budget = uint64_t{1} << 40; }

    PictureLoadPorts ports() {
        PictureLoadPorts p;
        p.request = [this](const std::string& path, bool later) {
            requests.emplace_back(path, later);
        };
        p.promote = [this](const std::string& path) { promoted.push_back(path); };
        p.take_results = [this] { return std::exchange(answers, {}); };
        p.watch = &watch;
        p.file_time = [this](const std::string& path) -> std::optional<uint64_t> {
            const auto found = file_times.find(path);
            return found == file_times.end() ? std::nullopt : std::optional(found->second);
        };
        p.read_on_frame = [this](const std::string& path, uint32_t) -> std::optional<ReadPicture> {
            frame_reads.push_back(path);
            const auto found = files.find(path);
            return found == files.end() ? std::nullopt : std::optional(found->second);
        };
        p.say = [this](std::string_view line) { lines.emplace_back(line); };
        p.trace = true;
        return p;
    }

    void frame(const Wants& wants, bool screenshot = false) {
        load_frame_pictures(card, stores, loading, wants.sets(),
                            {frame_time_ms, now, screenshot, {}}, ports());
    }

    // A still can only be sampled: the stored picture drawn through the B, G, R, X pass at its
    // texture's size and read back, its opaque pixels with red and blue swapped.
    gpu::Picture read_back(const std::string& path) {
        static const BuiltinPipelines pipelines = std::move(*make_builtin_pipelines(device));
        const GpuPicture& texture = stores.stills.at(path)->texture;
        auto group = create_texture_group(device, pipelines.tex.get(), texture->view.get(),
                                          pipelines.linear.get());
        EXPECT_TRUE(group) << group.error().message;
        auto target = gpu::create_texture(
            device, "probe", texture->spec.width, texture->spec.height,
            WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
        EXPECT_TRUE(target) << target.error().message;
        const WGPUBindGroup groups[] = {group->get()};
        auto drawn = draw_full_screen(device, pipelines.fs_bgrx.get(), groups, target->get());
        EXPECT_TRUE(drawn) << drawn.error().message;
        auto read = gpu::read_texture(device, target->get());
        EXPECT_TRUE(read) << read.error().message;
        return read ? std::move(*read) : gpu::Picture{};
    }
};

// The pattern of `picture_of` at (x, y), as the B, G, R, X pass gives it back.
void expect_pixel(const gpu::Picture& picture, uint32_t x, uint32_t y) {
    ASSERT_TRUE(x < picture.width && y < picture.height);
    const uint8_t* p = picture.pixel(x, y);
    EXPECT_EQ(p[2], uint8_t(y)) << x << "," << y;
    EXPECT_EQ(p[1], uint8_t(y >> 8)) << x << "," << y;
    EXPECT_EQ(p[0], uint8_t(x)) << x << "," << y;
}

TEST(PictureLoading, ALone4kPictureIsPouredIn819819And522Rows) {
    LoopFixture f;
    Wants w;
    w.all = {"big.png"};
    f.frame(w);
    EXPECT_EQ(f.requests, (Requests{{"big.png", true}}));  // a background read within the budget
    EXPECT_TRUE(f.loading.reads_pending);

    f.answers.push_back({"big.png", picture_of(3840, 2160)});
    f.frame(w);
    ASSERT_EQ(f.loading.uploads.size(), 1u);
    EXPECT_EQ(f.loading.uploads[0].rows_written, 819u);
    f.frame(w);
    EXPECT_EQ(f.loading.uploads[0].rows_written, 1638u);
    EXPECT_FALSE(f.stores.stills.contains("big.png"));
    f.frame(w);
    EXPECT_TRUE(f.loading.uploads.empty());
    ASSERT_TRUE(f.stores.stills.contains("big.png"));
    EXPECT_FALSE(f.loading.reads_pending);
    EXPECT_EQ(f.stores.still_sizes.at("big.png"), (std::pair<uint32_t, uint32_t>{3840, 2160}));
    EXPECT_TRUE(f.stores.opaque_stills.contains("big.png"));
    EXPECT_EQ(f.loading.auto_keys.at("big.png").verdict, 7u);
    EXPECT_EQ(f.lines, std::vector<std::string>{"image: \"big.png\" all on the card (3840x2160)\n"});
    const gpu::Picture back = f.read_back("big.png");
    for (uint32_t y : {0u, 818u, 819u, 1637u, 1638u, 2159u}) {
        expect_pixel(back, 3839, y);
    }
}

TEST(PictureLoading, APictureComingOnAirWhilePouredGetsItsRestAtOnce) {
    LoopFixture f;
    Wants w;
    w.all = {"a.png", "b.png"};
    f.frame(w);
    f.answers.push_back({"a.png", picture_of(3840, 2000)});
    f.answers.push_back({"b.png", picture_of(64, 36)});
    f.frame(w);  // a takes 819 rows of the frame's 12 MiB, b the 12 rows the 3072 bytes left hold
    ASSERT_EQ(f.loading.uploads.size(), 2u);
    EXPECT_EQ(f.loading.uploads[0].rows_written, 819u);
    EXPECT_EQ(f.loading.uploads[1].rows_written, 12u);

    w.on_air = {"b.png"};
    f.frame(w);
    EXPECT_TRUE(f.stores.stills.contains("b.png"));
    EXPECT_TRUE(f.frame_reads.empty());  // finished from its rows, never read again
    expect_pixel(f.read_back("b.png"), 63, 35);
    ASSERT_EQ(f.loading.uploads.size(), 1u);
    EXPECT_EQ(f.loading.uploads[0].rows_written, 1638u);  // the first picture goes on pouring
}

TEST(PictureLoading, AMissingPictureOnAirIsReadOnTheFrameAndAFailedOneRests) {
    LoopFixture f;
    f.files["shown.png"] = picture_of(8, 4);
    f.files["shown.png"].decoded.opaque = false;
    Wants w;
    w.all = {"shown.png", "broken.png"};
    w.on_air = w.all;
    f.file_times["broken.png"] = 5;
    f.frame(w);
    EXPECT_EQ(f.frame_reads, (std::vector<std::string>{"broken.png", "shown.png"}));
    EXPECT_TRUE(f.requests.empty());
    ASSERT_TRUE(f.stores.stills.contains("shown.png"));
    EXPECT_FALSE(f.stores.opaque_stills.contains("shown.png"));
    expect_pixel(f.read_back("shown.png"), 7, 3);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_TRUE(f.lines[0].starts_with("image: \"shown.png\" read whole on the frame (screenshot "
                                       "false): "));
    ASSERT_TRUE(f.stores.failed_reads.contains("broken.png"));
    EXPECT_EQ(f.stores.failed_reads.at("broken.png").file_time, std::optional<uint64_t>(5));

    struct Case {
        std::chrono::seconds later;
        uint64_t file_time;
        bool read_again;
    };
    const Case cases[] = {
        {10s, 5, false},  // unchanged, 10 s after: resting
        {10s, 6, true},   // written since: at once
    };
    for (const Case& c : cases) {
        LoopFixture g;
        g.file_times["broken.png"] = 5;
        Wants v;
        v.all = {"broken.png"};
        v.on_air = v.all;
        g.frame(v);
        g.now += c.later;
        g.file_times["broken.png"] = c.file_time;
        g.frame_reads.clear();
        g.frame(v);
        EXPECT_EQ(!g.frame_reads.empty(), c.read_again) << c.file_time;
    }
    f.now += 30s;  // the rest is over
    f.frame_reads.clear();
    f.frame(w);
    EXPECT_EQ(f.frame_reads, std::vector<std::string>{"broken.png"});
}

TEST(PictureLoading, WithABudgetOfNothingPicturesOffAirForAMinuteGoAndComeBackThroughTheReaders) {
    LoopFixture f;
    f.loading.picture_budget = 0;
    f.files["p.png"] = picture_of(4, 4);
    f.file_times["p.png"] = 1;
    Wants on;
    on.all = {"p.png", "other.png"};
    on.on_air = {"p.png"};
    f.frame(on);
    ASSERT_TRUE(f.stores.stills.contains("p.png"));
    EXPECT_TRUE(f.requests.empty());  // no room: no background read of other.png

    Wants off = on;
    off.on_air = {};
    f.frame_time_ms += 59'999;
    f.frame(off);
    EXPECT_TRUE(f.stores.stills.contains("p.png"));  // on air less than a minute ago
    f.frame_time_ms += 1;
    f.frame(off);
    EXPECT_FALSE(f.stores.stills.contains("p.png"));
    EXPECT_TRUE(f.stores.budget_evicted.contains("p.png"));
    EXPECT_TRUE(f.requests.empty());

    f.frame_reads.clear();
    f.lines.clear();
    f.frame(on);
    f.frame(on);
    EXPECT_TRUE(f.frame_reads.empty());  // evicted: back through the readers, not on the frame
    EXPECT_EQ(f.requests, (Requests{{"p.png", false}}));
    EXPECT_EQ(f.promoted, std::vector<std::string>{"p.png"});
    EXPECT_EQ(f.lines, std::vector<std::string>{
                           "picture: \"p.png\" came on air before it was ready: it shows as soon "
                           "as it's read (in the background; the frames don't wait for it)\n"});
    f.answers.push_back({"p.png", picture_of(4, 4)});
    f.frame(on);
    f.frame(on);
    EXPECT_TRUE(f.stores.stills.contains("p.png"));
    EXPECT_FALSE(f.stores.budget_evicted.contains("p.png"));
}

TEST(PictureLoading, AFileChangedOnDiskIsReadAgainAndReplacesItsPictureWhenItArrives) {
    LoopFixture f;
    f.files["logo.png"] = picture_of(4, 4);
    Wants w;
    w.all = {"logo.png", "tandra-still:pushed"};
    w.on_air = {"logo.png"};
    f.frame(w);
    EXPECT_EQ(f.watch.watched, (WatchedFiles{"logo.png"}));  // never a still held in memory
    EXPECT_EQ(f.requests, (Requests{{"tandra-still:pushed", true}}));
    const auto before = f.stores.stills.at("logo.png");

    f.requests.clear();
    f.lines.clear();
    f.watch.changed = {"logo.png", "unwanted.png"};
    f.frame(w);
    EXPECT_EQ(f.lines, std::vector<std::string>{"picture: \"logo.png\" changed on disk: reading "
                                                "it again\n"});
    // A still held in memory is asked for every frame until it is pushed; the queue keeps it once.
    EXPECT_EQ(f.requests, (Requests{{"logo.png", false}, {"tandra-still:pushed", true}}));
    EXPECT_EQ(f.stores.stills.at("logo.png"), before);  // shown until the new one is in

    f.answers.push_back({"logo.png", picture_of(6, 2)});
    f.frame(w);
    f.frame(w);
    EXPECT_NE(f.stores.stills.at("logo.png"), before);
    EXPECT_EQ(f.stores.still_sizes.at("logo.png"), (std::pair<uint32_t, uint32_t>{6, 2}));
    // A second answer for a stored picture that was not asked again is dropped.
    const auto replaced = f.stores.stills.at("logo.png");
    f.answers.push_back({"logo.png", picture_of(9, 9)});
    f.frame(w);
    EXPECT_EQ(f.stores.stills.at("logo.png"), replaced);
}

TEST(PictureLoading, ACardThatRefusesTheFastRoadShowsAStandInAndIsTriedAgainAMinuteLater) {
    LoopFixture f;
    f.limits.failing_label = "refused.png";
    Wants w;
    w.all = {"refused.png"};
    f.frame(w);
    f.answers.push_back({"refused.png", picture_of(16, 16)});
    f.frame(w);
    ASSERT_TRUE(f.stores.stills.contains("refused.png"));
    EXPECT_EQ(f.stores.stills.at("refused.png")->texture->spec.width, 1u);  // the stand-in
    EXPECT_FALSE(f.stores.opaque_stills.contains("refused.png"));
    EXPECT_TRUE(f.loading.retries.contains("refused.png"));
    f.requests.clear();
    f.now += 59s;
    f.frame(w);
    EXPECT_TRUE(f.requests.empty());
    f.now += 1s;
    f.frame(w);
    EXPECT_EQ(f.requests, (Requests{{"refused.png", true}}));
    EXPECT_TRUE(f.loading.rereads.contains("refused.png"));
}

TEST(PictureLoading, AnAnswerWithFewerBytesThanItsRowsIsAFailedReadNeverReadPast) {
    LoopFixture f;
    Wants w;
    w.all = {"short.png"};
    f.frame(w);
    ReadPicture cut = picture_of(8, 8);
    cut.decoded.pixels.resize(8 * 7 * 4);
    f.answers.push_back({"short.png", std::move(cut)});
    f.frame(w);
    EXPECT_FALSE(f.stores.stills.contains("short.png"));
    EXPECT_TRUE(f.loading.uploads.empty());
    EXPECT_TRUE(f.stores.failed_reads.contains("short.png"));
    EXPECT_EQ(f.lines, std::vector<std::string>{"picture: \"short.png\" came with 224 bytes, "
                                                "fewer than its 8 x 8 pixels need\n"});
    EXPECT_FALSE(write_picture_rows(f.device, nullptr, {}, 8, 0, 1));
}

TEST(PictureLoading, AReadOnTheFrameThatThrowsOrComesShortIsAFailedRead) {
    LoopFixture f;
    ReadPicture cut = picture_of(4, 4);
    cut.decoded.pixels.resize(4 * 3 * 4);
    f.files["short.png"] = cut;
    Wants w;
    w.all = {"short.png", "throws.png"};
    w.on_air = w.all;
    PictureLoadPorts ports = f.ports();
    auto read = ports.read_on_frame;
    ports.read_on_frame = [&](const std::string& path, uint32_t side) -> std::optional<ReadPicture> {
        if (path == "throws.png") {
            throw std::runtime_error("broken decoder");
        }
        return read(path, side);
    };
    load_frame_pictures(f.card, f.stores, f.loading, w.sets(), {f.frame_time_ms, f.now, false, {}},
                        ports);
    EXPECT_TRUE(f.stores.stills.empty());
    EXPECT_TRUE(f.stores.failed_reads.contains("short.png"));
    EXPECT_TRUE(f.stores.failed_reads.contains("throws.png"));
}

TEST(PictureLoading, WhatNoSourceWantsGoesWithItsUploadsAndRequests) {
    LoopFixture f;
    Wants w;
    w.all = {"a.png", "b.png"};
    f.frame(w);
    f.answers.push_back({"a.png", picture_of(3840, 2000)});
    f.frame(w);
    ASSERT_EQ(f.loading.uploads.size(), 1u);
    Wants none;
    f.frame(none);
    EXPECT_TRUE(f.loading.uploads.empty());
    EXPECT_TRUE(f.stores.requested.empty());
    EXPECT_FALSE(f.loading.reads_pending);
    // The answer of a read no longer wanted is dropped.
    f.answers.push_back({"b.png", picture_of(2, 2)});
    f.frame(none);
    EXPECT_TRUE(f.stores.stills.empty());
}

}  // namespace
}  // namespace tandra::render
