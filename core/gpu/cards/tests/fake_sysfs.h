#pragma once
// A made-up sysfs tree under the test's temporary folder, laid out as the kernel lays out its own:
// DRM cards linking to their PCI device folders, which link to their drivers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tandra::gpu {

class FakeSysfs {
  public:
    explicit FakeSysfs(const std::string& name = "tandra-drm-cards")
        : root_(std::filesystem::path(::testing::TempDir()) / name / "sys") {
        std::filesystem::remove_all(root_.parent_path());
        std::filesystem::create_directories(root_ / "class" / "drm");
    }
    const std::filesystem::path& root() const { return root_; }

    void write(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    // A link at `at` to `target`, both under the root; the link is relative, as the kernel's are.
    void link(const std::filesystem::path& at, const std::filesystem::path& target) const {
        std::filesystem::create_directories((root_ / at).parent_path());
        std::filesystem::create_directory_symlink(
            std::filesystem::relative(root_ / target, (root_ / at).parent_path()), root_ / at);
    }
    // A PCI device folder with its ids, and a DRM card `card` on it.
    std::filesystem::path pci_card(const std::string& card, const std::string& slot,
                                   const std::string& vendor, const std::string& device) const {
        const std::filesystem::path folder = std::filesystem::path("devices/pci0000:00") / slot;
        write(folder / "vendor", vendor + "\n");
        write(folder / "device", device + "\n");
        write(folder / "class", "0x030000\n");
        std::filesystem::create_directories(root_ / "class" / "drm" / card);
        link(std::filesystem::path("class/drm") / card / "device", folder);
        return folder;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace tandra::gpu
