#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "media/decode_card/card_render_nodes.h"

namespace tandra {
namespace {
namespace fs = std::filesystem;

// The kernel's layout: DRM nodes under their device in /sys/devices, linked from /sys/class/drm.
class FakeDrmTree {
  public:
    FakeDrmTree() {
        std::string pattern = (fs::temp_directory_path() / "tandra-drm-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
    }
    ~FakeDrmTree() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }

    void node(const std::string& device, const std::string& node, const std::string& vendor,
              const std::string& id) {
        const fs::path at = root_ / "sys/devices" / device;
        fs::create_directories(at / "drm" / node);
        if (!vendor.empty()) {
            std::ofstream(at / "vendor") << vendor << "\n";
            std::ofstream(at / "device") << id << "\n";
        }
        fs::create_directory_symlink(at, at / "drm" / node / "device");
        fs::create_directories(root_ / "sys/class/drm");
        fs::create_directory_symlink(at / "drm" / node, root_ / "sys/class/drm" / node);
    }

  private:
    fs::path root_;
};

TEST(CardRenderNodes, TheCardsOwnNodesBySlotElseByIds) {
    FakeDrmTree tree;
    tree.node("pci0000:00/0000:00:02.0", "renderD128", "0x8086", "0x9a49");
    tree.node("pci0000:00/0000:00:01.0/0000:01:00.0", "card1", "0x10de", "0x2684");
    tree.node("pci0000:00/0000:00:01.0/0000:01:00.0", "renderD129", "0x10de", "0x2684");
    tree.node("pci0000:00/0000:00:01.1/0000:02:00.0", "renderD130", "0x10de", "0x2684");
    tree.node("platform/vgem", "renderD131", "", "");

    struct Case {
        const char* what;
        gpu::AdapterId card;
        std::vector<std::string> nodes;
    };
    const std::vector<Case> cases = {
        {"by slot", {"RTX 4090", 0x10de, 0x2684, "01:00.0", {}}, {"renderD129"}},
        {"by slot with its domain", {"RTX 4090", 0x10de, 0x2684, "0000:02:00.0", {}},
         {"renderD130"}},
        {"a slot outranks the ids", {"Iris", 0x8086, 0x9a49, "03:00.0", {}}, {}},
        {"by ids, two alike cards", {"RTX 4090", 0x10de, 0x2684, std::nullopt, {}},
         {"renderD129", "renderD130"}},
        {"by ids", {"Iris Xe", 0x8086, 0x9a49, std::nullopt, {}}, {"renderD128"}},
        {"ids unknown", {"llvmpipe", 0, 0, std::nullopt, {}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_render_nodes(c.card, tree.root()), c.nodes) << c.what;
    }
}

TEST(CardRenderNodes, AMissingTreeGivesNoNode) {
    EXPECT_EQ(card_render_nodes({"card", 0x10de, 0x2684, "01:00.0", {}}, "/nonexistent-root"),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra
