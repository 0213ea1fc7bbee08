#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "firewall/home_network.h"

namespace tandra::firewall {
namespace {

class FirewallPlacesTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("tandra-firewall-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "proc" / "12");
        std::filesystem::create_directories(root_ / "proc" / "self");
        write(root_ / "proc" / "12" / "comm", "bash\n");
        places_.proc = root_ / "proc";
        places_.ufw_conf = root_ / "ufw.conf";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    static void write(const std::filesystem::path& path, std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path root_;
    FirewallPlaces places_;
};

TEST_F(FirewallPlacesTest, NeitherFirewallActiveMeansAllowedAndEitherOneUnknown) {
    EXPECT_EQ(home_network_state(places_), HomeNetworkState::allowed);

    const struct {
        const char* conf;
        bool enabled;
    } cases[] = {
        {"# ufw\nENABLED=no\n", false},
        {"ENABLED=yes\n", true},
        {"  ENABLED=\"yes\"  \nLOGLEVEL=low\n", true},
        {"ENABLED=yes\nENABLED=no\n", false},
        {"#ENABLED=yes\n", false},
    };
    for (const auto& c : cases) {
        write(places_.ufw_conf, c.conf);
        EXPECT_EQ(ufw_enabled(places_), c.enabled) << c.conf;
        EXPECT_EQ(home_network_state(places_),
                  c.enabled ? HomeNetworkState::unknown : HomeNetworkState::allowed)
            << c.conf;
    }
    std::filesystem::remove(places_.ufw_conf);
    std::filesystem::create_directories(places_.proc / "731");
    write(places_.proc / "731" / "comm", "firewalld\n");
    EXPECT_TRUE(firewalld_running(places_));
    EXPECT_EQ(home_network_state(places_), HomeNetworkState::unknown);
}

}  // namespace
}  // namespace tandra::firewall
