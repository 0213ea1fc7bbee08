// The cards of this machine, listed the way the graphics-cards report shows them: on llvmpipe at
// least the software renderer, with its kind and the interface it is reached through.

#include "clock/renderer/card_inventory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json/write.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tandra {
namespace {

namespace fs = std::filesystem;

TEST(CardInventory, ThisMachinesCardsWithTheirKindAndInterface) {
    Result<CardsInventory> inventory = present_card_inventory();
    ASSERT_TRUE(inventory.has_value()) << inventory.error().message;
    ASSERT_FALSE(inventory->cards.empty()) << "no card, not even llvmpipe";
    for (const ReportCard& card : inventory->cards) {
        EXPECT_FALSE(card.id.name.empty());
        EXPECT_FALSE(card.backend.empty());
        EXPECT_TRUE(card.kind == "discrete" || card.kind == "integrated" ||
                    card.kind == "software" || card.kind == "unknown")
            << card.kind;
        EXPECT_NE(card.memory > 0, card.memory_unknown.has_value())
            << card.id.name << ": a size, or a reason why there is none";
    }
    const json::Value report = graphics_cards_state({*inventory, {}, {}, {}}, nullptr);
    EXPECT_EQ(report.find("cards")->if_array()->size(), inventory->cards.size());
    EXPECT_EQ(*report.find("cards")->if_array()->at(0).find("label")->if_string(),
              card_labels(inventory->cards)[0]);
}

TEST(CardInventory, AListedCardsKindDriverAndInterface) {
    gpu::ListedAdapter listed;
    listed.id.name = "First";
    gpu::AdapterInfo info;
    info.type = gpu::AdapterType::DiscreteGpu;
    info.description = "driver 1.2";
    info.backend = gpu::Backend::Vulkan;
    const ReportCard card = report_card_of(listed, info);
    EXPECT_EQ(card.id.name, "First");
    EXPECT_EQ(card.kind, "discrete");
    EXPECT_EQ(card.driver, "driver 1.2");
    EXPECT_EQ(card.backend, gpu::backend_name(gpu::Backend::Vulkan));
    EXPECT_TRUE(card.monitors.empty());
    info.device = "llvmpipe (LLVM 15.0.6, 256 bits)";
    info.type = gpu::AdapterType::Unknown;
    info.backend = gpu::Backend::OpenGlEs;
    EXPECT_EQ(report_card_of(listed, info).kind, "software") << "told by its name";
    EXPECT_EQ(report_card_of(listed, info).memory_unknown,
              "a software renderer draws in the machine's own memory");
}

TEST(CardInventory, ACardsMemoryFromItsPciFolder) {
    std::string pattern = (fs::temp_directory_path() / "tandra-card-inventory-XXXXXX").string();
    const fs::path root = ::mkdtemp(pattern.data());
    fs::create_directories(root / "devices" / "0000:03:00.0");
    fs::create_directories(root / "drivers" / "amdgpu");
    fs::create_directory_symlink(root / "drivers" / "amdgpu", root / "devices/0000:03:00.0/driver");
    std::ofstream(root / "devices/0000:03:00.0/mem_info_vram_total") << "17163091968\n";

    gpu::ListedAdapter listed;
    listed.id.name = "AMD Radeon RX 7800 XT";
    listed.id.pci = "03:00.0";
    gpu::AdapterInfo info;
    info.type = gpu::AdapterType::DiscreteGpu;
    const ReportCard card = report_card_of(listed, info, (root / "devices").string());
    EXPECT_EQ(card.memory, 17163091968u);
    EXPECT_EQ(card.memory_unknown, std::nullopt);
    listed.id.pci = "04:00.0";
    EXPECT_EQ(report_card_of(listed, info, (root / "devices").string()).memory_unknown,
              "the card 04:00.0 is not on the system's PCI list");
    fs::remove_all(root);
}

TEST(CardInventory, MonitorsGoToTheCardsWhoseConnectorsNameThem) {
    auto card_at = [](std::string name, std::optional<std::string> pci) {
        ReportCard card;
        card.id.name = std::move(name);
        card.id.pci = std::move(pci);
        return card;
    };
    CardsInventory inventory;
    inventory.cards = {card_at("Radeon", "03:00.0"), card_at("UHD", "00:02.0"),
                       card_at("llvmpipe", std::nullopt)};
    const std::vector<gpu::DisplayConnector> connectors = {{"card0", "HDMI-A-1", "03:00.0", {}},
                                                           {"card1", "eDP-1", "00:02.0", {}},
                                                           {"card2", "DP-1", "07:00.0", {}},
                                                           {"card0", "DP-2", "03:00.0", {}},
                                                           {"card1", "DP-2", "00:02.0", {}}};
    std::vector<gpu::DesktopDisplay> monitors;
    for (const char* name : {"HDMI-1", "DP-1", "eDP-1", "DP-2", "screen"}) {
        monitors.push_back({name, {}, 1920, 1080});
    }
    place_desktop_monitors(inventory, monitors, connectors);
    EXPECT_EQ(inventory.cards[0].monitors, std::vector<std::string>{"HDMI-1"});
    EXPECT_EQ(inventory.cards[1].monitors, std::vector<std::string>{"eDP-1"});
    EXPECT_TRUE(inventory.cards[2].monitors.empty());
    EXPECT_EQ(inventory.unplaced_monitors, (std::vector<std::string>{"DP-1", "DP-2", "screen"}))
        << "a card the GPU library does not list claims nothing, nor a name on two cards; in the "
           "desktop's order";
}

TEST(CardInventory, AMonitorGoesToTheCardWhoseConnectorHasItsEdid) {
    ReportCard radeon;
    radeon.id.pci = "03:00.0";
    ReportCard uhd;
    uhd.id.pci = "00:02.0";
    CardsInventory inventory;
    inventory.cards = {radeon, uhd};
    const std::vector<uint8_t> first(128, 0x11);
    const std::vector<uint8_t> second(128, 0x22);
    // Both cards have a "DP-2"; the name alone places nothing.
    const std::vector<gpu::DisplayConnector> connectors = {{"card0", "DP-2", "03:00.0", first},
                                                           {"card1", "DP-2", "00:02.0", second},
                                                           {"card1", "HDMI-A-1", "00:02.0", {}}};
    const std::vector<gpu::DesktopDisplay> monitors = {
        {"DP-2", second, 2560, 1440},   // by its EDID, on the second card
        {"HDMI-1", first, 1920, 1080},  // its EDID wins over its name
        {"DP-2", {}, 1920, 1080},       // no EDID: the name is on two cards
        // An EDID no connector has: placed nowhere rather than guessed from its name.
        {"HDMI-1", std::vector<uint8_t>(128, 0x33), 1920, 1080}};
    place_desktop_monitors(inventory, monitors, connectors);
    EXPECT_EQ(inventory.cards[0].monitors, std::vector<std::string>{"HDMI-1"});
    EXPECT_EQ(inventory.cards[1].monitors, std::vector<std::string>{"DP-2"});
    EXPECT_EQ(inventory.unplaced_monitors, (std::vector<std::string>{"DP-2", "HDMI-1"}));
}

class ListedAdapters final : public gpu::SystemAdapterListing {
  public:
    explicit ListedAdapters(std::vector<gpu::SystemAdapter> adapters)
        : adapters_(std::move(adapters)) {}
    std::vector<gpu::SystemAdapter> adapters() const override { return adapters_; }

  private:
    std::vector<gpu::SystemAdapter> adapters_;
};

TEST(CardInventory, EachCardsHardwareEncoderWhereTheSystemCanOpenIt) {
    auto card_of = [](std::string name, uint32_t vendor, std::string pci, std::string kind) {
        ReportCard card;
        card.id.name = std::move(name);
        card.id.vendor = vendor;
        card.id.pci = std::move(pci);
        card.kind = std::move(kind);
        card.encoder = "stale";
        return card;
    };
    CardsInventory inventory;
    inventory.cards = {card_of("Radeon RX 7800 XT", 0x1002, "03:00.0", "discrete"),
                       card_of("GeForce RTX 3080", 0x10de, "01:00.0", "discrete"),
                       card_of("Intel UHD 770", 0x8086, "00:02.0", "integrated"),
                       card_of("Intel Arc", 0x8086, "05:00.0", "discrete"),
                       card_of("llvmpipe", 0x10005, "00:00.0", "software")};
    std::vector<gpu::SystemAdapter> listed;
    for (size_t i = 0; i < 3; ++i) {
        gpu::SystemAdapter adapter;
        adapter.id = inventory.cards[i].id;
        adapter.index = static_cast<uint32_t>(i);
        listed.push_back(adapter);
    }
    const ListedAdapters listing(listed);

    attach_hardware_encoders(inventory, listing, std::unexpected("libcuda.so.1 is not installed"));
    std::vector<std::optional<std::string>> encoders;
    for (const ReportCard& card : inventory.cards) {
        encoders.push_back(card.encoder);
    }
    EXPECT_EQ(encoders, (std::vector<std::optional<std::string>>{
                            "h264_vaapi", std::nullopt, "h264_vaapi", std::nullopt, std::nullopt}))
        << "NVIDIA's needs the CUDA driver; a card the system does not list has none";

    gpu::CudaDevice device;
    device.pci = "01:00.0";
    attach_hardware_encoders(inventory, listing, std::vector<gpu::CudaDevice>{device});
    EXPECT_EQ(inventory.cards[1].encoder, "h264_nvenc");
}

TEST(CardInventory, TheXDesktopsMonitorsInTheReport) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
    const std::vector<gpu::DesktopDisplay> monitors = x_desktop_monitors(server.name().c_str());
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].width, 1600u);
    EXPECT_TRUE(monitors[0].edid.empty()) << "a virtual screen gives no EDID";
    Result<CardsInventory> inventory = present_card_inventory(server.name().c_str());
    ASSERT_TRUE(inventory.has_value()) << inventory.error().message;
    EXPECT_EQ(inventory->unplaced_monitors, std::vector<std::string>{monitors[0].output})
        << "a virtual screen is on no card";
    const json::Value report = graphics_cards_state({*inventory, {}, {}, {}}, nullptr);
    EXPECT_EQ(json::to_compact_text(*report.find("monitors_unplaced")),
              "[\"" + monitors[0].output + "\"]");
    EXPECT_TRUE(x_desktop_monitors(":99999").empty()) << "no X server: no monitors";

    // Once its output has an EDID, as a driver sets it from the monitor, the monitor carries it.
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    const std::vector<uint8_t> edid(128, 0x5A);
    XRRChangeOutputProperty(display, resources->outputs[0],
                            XInternAtom(display, RR_PROPERTY_RANDR_EDID, False), XA_INTEGER, 8,
                            PropModeReplace, edid.data(), static_cast<int>(edid.size()));
    XRRFreeScreenResources(resources);
    XSync(display, False);
    const std::vector<gpu::DesktopDisplay> with_edid = x_desktop_monitors(server.name().c_str());
    ASSERT_EQ(with_edid.size(), 1u);
    EXPECT_EQ(with_edid[0].edid, edid);
    XCloseDisplay(display);
}

}  // namespace
}  // namespace tandra
