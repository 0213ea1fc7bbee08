#pragma once
// Installing one plug-in runtime: under an accepted terms key only, every package downloaded
// from the allow-list and checked, unpacked into a staging folder with the licence texts and the
// receipt, then swapped into the runtime's place, so the runtime's folder is always the previous
// complete installation or the new complete one. A failure or a cancel leaves nothing behind.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "bundle/records/hardware/runtime_hardware.h"
#include "gallery/gallery_error.h"
#include "gallery/runtimes/runtime_download.h"
#include "gallery/runtimes/runtime_records.h"

namespace tandra {

// What the installer needs of the installed plug-in: its manifest's facts, the runtime's entry
// for this platform, and the licence texts its package holds for the runtime's packages.
struct RuntimeInstall {
    std::string plugin_id;
    std::string plugin_name;
    std::string plugin_version;
    std::string runtime;
    bundle::RuntimeAsset asset;
    std::vector<std::string> license_texts;  // one per package, in package order
};

// The bytes free to the user on the volume of `path` (walking up to the first existing
// folder), or none when the system can't tell.
std::optional<uint64_t> free_disk_bytes(const std::filesystem::path& path);

std::expected<Receipt, GalleryError> install_runtime(const std::filesystem::path& plugins_folder,
                                                     const RuntimeInstall& install,
                                                     const std::string& user_agent,
                                                     RuntimeProgress& progress);

}  // namespace tandra
