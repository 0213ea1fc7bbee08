#pragma once
// The VA-API render nodes of one graphics card on Linux: the kernel lists each node under
// /sys/class/drm with a link to its PCI device, whose folder name is the card's slot and whose
// "vendor" and "device" files hold its ids. The tree is read under a root folder ("/" on a
// running system; a test's own tree otherwise).

#include <filesystem>
#include <string>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra {

// The node names ("renderD128") of the card, in name order: matched by PCI slot when the card
// record has one, else by its vendor and device ids when both are known; nothing otherwise.
std::vector<std::string> card_render_nodes(const gpu::AdapterId& card,
                                           const std::filesystem::path& root = "/");

}  // namespace tandra
