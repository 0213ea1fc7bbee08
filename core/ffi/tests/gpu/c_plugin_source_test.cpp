// A plug-in source in a collection, end to end on this machine's adapter: the program clock
// asks the process's plug-in manager for its instance, the stand-in host program draws into the
// shared slots, and the program frame shows what it drew.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "plugin/manager/bridges/studio_plugin_manager.h"
#include "render/sources/plugin_frames/manager_choice.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;
using namespace tandra::testing;

// The stand-in host sends no heartbeats: the hosts' time moves only with their own sleeps.
class StillClock final : public plugin::host::HostClock {
  public:
    std::chrono::nanoseconds monotonic() override { return 1000s + slept_.load(); }
    std::chrono::nanoseconds wall() override { return 1'700'000'000s; }
    void sleep_for(std::chrono::nanoseconds d) override { slept_ = slept_.load() + d; }

  private:
    std::atomic<std::chrono::nanoseconds> slept_{};
};

TEST(CPluginSource, TheProgramShowsThePictureThePluginHostDrew) {
    plugin::manager::ManagerSettings settings;
    settings.installed = [](std::string_view) -> Result<plugin::host::PluginInstallation> {
        return plugin::host::PluginInstallation{
            R"(info:{"id":"acme.paint","sources":[{"id":"red"}]})", "00ff",
            plugin::host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = TANDRA_PLUGIN_TEST_HOST;
    settings.clock = std::make_shared<StillClock>();
    auto manager = plugin::manager::Manager::make(std::move(settings));
    plugin::manager::install_studio_plugin_manager(manager);

    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid paint = add_source(state, "Paint", "plugin.acme.paint/red");
    add_layer(state, state.program.begin()->second, item_contents::Source{paint});
    const frame_testing::Frame frame = frame_testing::program_frame_when(
        state, 64, 36, frame_testing::own_parts(), [](const frame_testing::Frame& f) {
            return f.at(32, 16) == std::array<uint8_t, 4>{0, 0, 255, 255};
        });
    render::plugin_frames::install_process_plugin_manager(nullptr);

    EXPECT_EQ(frame.at(32, 16), (std::array<uint8_t, 4>{0, 0, 255, 255}))
        << "blue, green, red, alpha";
    EXPECT_GT(frame_testing::colours_of(frame).red, 64u * 30);
    const auto instance = manager->instance_for_source(uuid_text(paint));
    ASSERT_TRUE(instance.has_value());
    const auto status = manager->instance_status(*instance).value();
    EXPECT_GE(status.stats.frames, 1u);
    EXPECT_EQ(status.transport, "shared memory");
    EXPECT_EQ(manager->host_view("acme.paint")->violations, 0u);
}

}  // namespace
}  // namespace tandra
