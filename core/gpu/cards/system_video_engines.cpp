#include "gpu/cards/system_video_engines.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gpu/cards/adapter_fold.h"
#include "gpu/cards/cuda_driver.h"

namespace tandra::gpu {

namespace {

// A Microsoft basic render adapter is drawn by the processor, whatever bus it claims.
constexpr uint32_t software_vendor = 0x1414;

}  // namespace

std::vector<RenderNode> SysfsRenderNodes::render_nodes() const {
    std::vector<RenderNode> nodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with("renderD")) {
            continue;
        }
        std::error_code link_error;
        std::filesystem::path device =
            std::filesystem::canonical(entry.path() / "device", link_error);
        if (link_error) {
            continue;
        }
        auto slot = normalize_pci_slot(device.filename().string());
        if (!slot) {
            continue;
        }
        nodes.push_back({*slot, (std::filesystem::path(devices_) / name).string()});
    }
    std::sort(nodes.begin(), nodes.end(),
              [](const RenderNode& a, const RenderNode& b) { return a.path < b.path; });
    return nodes;
}

std::vector<SystemAdapter> PciSystemAdapters::adapters() const {
    std::vector<ListedAdapter> cards = display_cards(pci_);
    for (size_t i = 0; i < cards.size(); ++i) {
        cards[i].source = i;
    }
    FoldResult folded = fold_proxy_adapters(std::move(cards));
    report_folded_adapters(folded.folded);
    std::vector<RenderNode> nodes = nodes_.render_nodes();
    std::vector<SystemAdapter> listed;
    listed.reserve(folded.kept.size());
    for (ListedAdapter& card : folded.kept) {
        SystemAdapter adapter;
        adapter.index = static_cast<uint32_t>(card.source);
        adapter.software = card.id.vendor == software_vendor;
        if (adapter.software) {
            card.id.pci.reset();  // no slot of its own to match or open
        }
        if (card.id.pci) {
            auto node = std::find_if(nodes.begin(), nodes.end(),
                                     [&](const RenderNode& n) { return n.pci == *card.id.pci; });
            if (node != nodes.end()) {
                adapter.render_node = node->path;
            }
        }
        adapter.id = std::move(card.id);
        listed.push_back(std::move(adapter));
    }
    return listed;
}

const CudaInventory& cuda_inventory() {
    static const CudaInventory inventory = probe_cuda();
    return inventory;
}

}  // namespace tandra::gpu
