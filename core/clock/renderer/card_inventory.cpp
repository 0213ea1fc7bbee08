#include "clock/renderer/card_inventory.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "capture/targets/x11_targets.h"
#include "gpu/cards/card_memory.h"
#include "gpu/cards/pci_devices.h"
#include "gpu/cards/system_video_engines.h"
#include "gpu/library.h"
#include "gpu/surface/window_environment.h"

namespace tandra {

ReportCard report_card_of(const gpu::ListedAdapter& listed, const gpu::AdapterInfo& info,
                          const std::string& pci_root) {
    ReportCard card;
    card.id = listed.id;
    card.kind = gpu::kind_word(info);
    card.backend = std::string(gpu::backend_name(info.backend));
    card.driver = info.description;
    if (card.kind == "software") {
        card.memory_unknown = "a software renderer draws in the machine's own memory";
    } else {
        const gpu::CardMemory memory = gpu::card_memory(listed.id, pci_root);
        card.memory = memory.bytes;
        card.memory_unknown = memory.why;
    }
    return card;
}

CardsInventory inventory_of_listing(const gpu::CardListing& listing) {
    CardsInventory inventory;
    for (const gpu::ListedCard& card : listing.cards) {
        inventory.cards.push_back(report_card_of(card.listed, card.info));
    }
    return inventory;
}

void place_desktop_monitors(CardsInventory& inventory,
                            std::span<const gpu::DesktopDisplay> monitors,
                            std::span<const gpu::DisplayConnector> connectors) {
    inventory.unplaced_monitors.clear();
    for (ReportCard& card : inventory.cards) {
        card.monitors.clear();
    }
    for (const gpu::DesktopDisplay& desktop : monitors) {
        const std::string& monitor = desktop.output;
        const gpu::DisplayConnector* connector =
            gpu::connector_for_display(connectors, monitor, desktop.edid);
        const auto card = std::ranges::find_if(inventory.cards, [&](const ReportCard& listed) {
            return connector && connector->pci && listed.id.pci == connector->pci;
        });
        if (card == inventory.cards.end()) {
            inventory.unplaced_monitors.push_back(monitor);
        } else {
            card->monitors.push_back(monitor);
        }
    }
}

void attach_hardware_encoders(CardsInventory& inventory, const gpu::SystemAdapterListing& listing,
                              const gpu::CudaInventory& cuda) {
    for (ReportCard& card : inventory.cards) {
        card.encoder.reset();
        if (card.kind == "software") {
            continue;
        }
        const Result<gpu::HwEncoder> found = gpu::hardware_encoder_for(card.id, listing, cuda);
        if (found && !found->cuda_problem) {
            card.encoder = std::string(found->encoder);
        }
    }
}

std::vector<gpu::DesktopDisplay> x_desktop_monitors(const char* display_name) {
    std::vector<gpu::DesktopDisplay> monitors;
    Result<capture::X11Connection> connection = capture::X11Connection::open(display_name);
    if (!connection) {
        return monitors;
    }
    if (Result<std::vector<capture::DisplayRecord>> displays = capture::x11_displays(*connection)) {
        for (capture::DisplayRecord& display : *displays) {
            gpu::DesktopDisplay monitor;
            monitor.output = std::move(display.name);
            const auto shown = std::ranges::find_if(
                display.outputs, [](const auto& output) { return !output.edid.empty(); });
            if (shown != display.outputs.end()) {
                monitor.edid = std::move(shown->edid);
            }
            monitor.width = display.width;
            monitor.height = display.height;
            monitors.push_back(std::move(monitor));
        }
    }
    return monitors;
}

namespace {
std::atomic<uint64_t> listings_made{0};
}  // namespace

uint64_t card_listings_made() {
    return listings_made.load();
}

Result<CardsInventory> present_card_inventory(const char* display_name) {
    ++listings_made;
    // The same environment the renderer's instance is made in, so both see the same cards.
    gpu::prepare_window_environment();
    const gpu::Library* library = TRY(gpu::gpu_library());
    std::shared_ptr<gpu::Instance> instance = TRY(gpu::Instance::create(*library));
    const gpu::SysfsPciDevices pci;
    CardsInventory inventory = inventory_of_listing(gpu::list_cards(*instance, pci));
    place_desktop_monitors(inventory, x_desktop_monitors(display_name), gpu::connected_displays());
    const gpu::SysfsRenderNodes nodes;
    attach_hardware_encoders(inventory, gpu::PciSystemAdapters(pci, nodes), gpu::cuda_inventory());
    return inventory;
}

}  // namespace tandra
