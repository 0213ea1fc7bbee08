// The renderer's frame cycle and the audio bridge's splitter over the real manager and the
// stand-in host program: pictures through the shared slots, sound through the rings.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

#include "plugin/manager/bridges/studio_plugin_manager.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/performance_counter.h"
#include "render/sources/plugin_frames/pump.h"

namespace tandra::plugin::manager {
namespace {

using namespace std::chrono_literals;
namespace pf = render::plugin_frames;

template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

std::shared_ptr<Manager> make_manager(std::string library) {
    ManagerSettings settings;
    settings.installed = [library](std::string_view) -> Result<host::PluginInstallation> {
        return host::PluginInstallation{library, "00ff", host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = TANDRA_PLUGIN_TEST_HOST;
    // Heartbeats are the real host's; the stand-in sends none, so the hosts' time stands
    // still and no host is taken for hung, however loaded the machine.
    class Frozen final : public host::HostClock {
      public:
        std::chrono::nanoseconds monotonic() override { return 1000s + slept_.load(); }
        std::chrono::nanoseconds wall() override { return 1'700'000'000s; }
        void sleep_for(std::chrono::nanoseconds duration) override {
            slept_ = slept_.load() + duration;
        }

      private:
        std::atomic<std::chrono::nanoseconds> slept_{};
    };
    settings.clock = std::make_shared<Frozen>();
    return Manager::make(std::move(settings));
}

class Picture final : public pf::PluginPicture {
  public:
    std::optional<pf::FrameSize> size() const override { return size_; }
    Result<void> show(pf::FrameSize size, std::span<const uint8_t> pixels,
                      uint32_t row_stride) override {
        size_ = size;
        shown.assign(pixels.begin(), pixels.end());
        stride = row_stride;
        ++shows;
        return {};
    }
    void set_status(std::optional<std::string> text) override { status = std::move(text); }

    std::optional<pf::FrameSize> size_;
    std::vector<uint8_t> shown;
    uint32_t stride = 0;
    int shows = 0;
    std::optional<std::string> status;
};

TEST(StudioPluginManager, APluginLayerShowsTheHostsFrameAndHearsItsSound) {
    auto manager =
        make_manager(R"(info:{"id":"acme.test","sources":[{"id":"card","audio":true}]})");
    StudioPluginManager studio(manager);
    const render::TransportOffer offer = render::make_transport_offer();
    studio.tell_transports(offer.flags, offer.luid);
    const uint64_t instance = studio.ensure_plugin_instance("acme.test", "card", "node-1", "{}");
    studio.set_plugin_instance_shown(instance, true);
    pf::PluginLink link = pf::new_plugin_link("node-1", nullptr, instance);
    Picture picture;
    std::vector<float> heard;
    const Uuid layer{};
    pf::PumpInput input{studio,
                        instance,
                        "acme.test",
                        offer,
                        8192,
                        60,
                        0,
                        true,
                        layer,
                        [&](const Uuid&, std::span<const float> samples) {
                            heard.insert(heard.end(), samples.begin(), samples.end());
                        }};
    // The first frame the host draws is the first request's: every byte 1.
    ASSERT_TRUE(eventually([&] {
        input.now_ns = pf::performance_counter_ns();
        pf::pump_plugin_layer(input, link, picture);
        return !picture.shown.empty() && picture.size_ == pf::FrameSize{64, 32} &&
               !picture.status && picture.shown.front() == 1;
    })) << picture.status.value_or("");
    EXPECT_EQ(picture.shown.size(), 64u * 32 * 4);
    EXPECT_TRUE(
        std::all_of(picture.shown.begin(), picture.shown.end(), [](uint8_t b) { return b == 1; }));
    EXPECT_EQ(picture.stride, 64u * 4);
    ASSERT_TRUE(eventually([&] {
        input.now_ns = pf::performance_counter_ns();
        pf::pump_plugin_layer(input, link, picture);
        return heard.size() >= 960;
    }));
    EXPECT_EQ(heard[2 * 9], 9.0f / 512);
    EXPECT_EQ(heard[2 * 9 + 1], -9.0f / 512);
    const auto status = manager->instance_status(instance).value();
    EXPECT_GE(status.stats.frames, 1u);
    EXPECT_EQ(status.transport, "shared memory");
    EXPECT_EQ(manager->host_view("acme.test")->violations, 0u);
}

TEST(StudioPluginManager, AStatusTheRendererShowsFollowsTheHostsState) {
    auto manager = make_manager("unloadable");
    StudioPluginManager studio(manager);
    const uint64_t instance = studio.ensure_plugin_instance("acme.test", "card", "node-1", "{}");
    ASSERT_TRUE(eventually([&] {
        auto status = studio.instance_status(instance);
        return status && std::holds_alternative<pf::InstanceOff>(status->state);
    }));
    EXPECT_EQ(std::get<pf::InstanceOff>(studio.instance_status(instance)->state).reason,
              "it couldn't be loaded: the library has no plugin entry");
    EXPECT_FALSE(studio.instance_status(instance + 1));
}

TEST(StudioPluginManager, ASplittingFiltersStemsComeBackThroughItsRings) {
    auto manager = make_manager(
        R"(info:{"id":"acme.split","sources":[{"id":"stems","filter":true,"schema":{"outputs":[{}]}}]})");
    StudioPluginManager studio(manager);
    const uint64_t handle = studio.make_instance("filter-1", "acme.split", "stems", "{}");
    EXPECT_EQ(studio.make_instance("filter-1", "acme.split", "stems", "{}"), handle);
    std::optional<SplitInstanceRings> rings;
    ASSERT_TRUE(eventually([&] { return (rings = studio.instance_rings(handle)).has_value(); }));
    EXPECT_EQ(rings->outputs, 2u);
    auto splitter = studio.open_exchange(handle);
    ASSERT_TRUE(splitter);
    audio::Block block;
    for (size_t i = 0; i < audio::period_frames; ++i) {
        block[2 * i] = 0.5f;
        block[2 * i + 1] = -1.0f;
    }
    std::vector<audio::Block> stems(2);
    const auto start = std::chrono::nanoseconds(ring::monotonic_ns());
    splitter->feed(block, start, 1);
    splitter->feed(block, start + 10ms, 2);
    EXPECT_FALSE(splitter->stems_at(start + 25ms, stems)) << "no period was fed near that time";
    ASSERT_TRUE(eventually([&] { return splitter->stems_at(start + 10ms, stems); }));
    EXPECT_EQ(stems[0][0], 0.25f);
    EXPECT_EQ(stems[0][1], -0.5f);
    EXPECT_EQ(stems[0][2 * 479 + 1], -0.5f);
    EXPECT_EQ(stems[1][0], 0.0f);  // the stand-in writes its second stem silent
    // The stand-in tells its layout once it has its rings: live, no latency of its own.
    ASSERT_TRUE(eventually([&] { return studio.instance_info(handle).has_value(); }));
    EXPECT_EQ(studio.instance_info(handle)->flags, 0u);
    studio.remove_instance("filter-1");
    EXPECT_FALSE(studio.instance_rings(handle));
}

// A splitting filter's stems are a plug-in's sound like any other: what its host writes that
// isn't finite is silence, what is beyond full scale is full scale, and the instance counts both.
TEST(StudioPluginManager, AFiltersStemsUnfitForTheMixerAreRepairedAndCounted) {
    auto manager = make_manager(
        R"(info:{"id":"acme.split","sources":[{"id":"stems","filter":true,"schema":{"outputs":[{}]}}]})");
    StudioPluginManager studio(manager);
    const uint64_t handle = studio.make_instance("filter-1", "acme.split", "stems", "{}");
    ASSERT_TRUE(eventually([&] { return studio.instance_rings(handle).has_value(); }));
    auto splitter = studio.open_exchange(handle);
    ASSERT_TRUE(splitter);
    // The stand-in writes half of what it is fed.
    audio::Block block{};
    block[0] = std::numeric_limits<float>::quiet_NaN();
    block[1] = std::numeric_limits<float>::infinity();
    block[2] = 1e30f;
    block[3] = -4.0f;
    block[4] = 1.0f;
    std::vector<audio::Block> stems(2);
    const auto start = std::chrono::nanoseconds(ring::monotonic_ns());
    splitter->feed(block, start, 1);
    ASSERT_TRUE(eventually([&] { return splitter->stems_at(start, stems); }));
    EXPECT_EQ(stems[0][0], 0.0f);
    EXPECT_EQ(stems[0][1], 0.0f);
    EXPECT_EQ(stems[0][2], 1.0f);
    EXPECT_EQ(stems[0][3], -1.0f);
    EXPECT_EQ(stems[0][4], 0.5f);
    EXPECT_EQ(manager->instance_status(handle)->audio_repairs,
              (ring::SampleRepairs{.silenced = 2, .clamped = 2}));
}

}  // namespace
}  // namespace tandra::plugin::manager
