#pragma once
// One runtime package downloaded from its vendor into its download file: only from the download
// allow-list, checked against the declared size while it arrives and against the declared
// SHA-256 at the end, counted into the installation's progress, stopped by its cancel flag.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "bundle/records/hardware/runtime_hardware.h"
#include "gallery/gallery_error.h"
#include "json/value.h"

namespace tandra {

// One running installation's progress, shared between the installer and the requests that
// watch and cancel it.
class RuntimeProgress {
  public:
    // "checking", "downloading", "unpacking" or "done", and the package ("name version").
    void set_phase(std::string phase, std::string package);
    // {"cancelled", "done", "package", "phase", "total"}.
    json::Value to_json() const;

    std::atomic<uint64_t> done{0};   // bytes of package files received, over all packages
    std::atomic<uint64_t> total{0};  // bytes expected over all packages
    std::atomic<bool> cancelled{false};

  private:
    mutable std::mutex phase_lock_;
    std::string phase_;
    mutable std::mutex package_lock_;
    std::string package_;
};

// The download allow-list; while the test hooks are on, also any address under
// TANDRA_TEST_RUNTIME_BASE (the tests' vendor stand-in on this machine).
bool is_allowed_runtime_address(std::string_view url);

// Downloads the package to `target` (created or emptied). On any failure the target may stay
// partly written: the installer removes it.
std::expected<void, GalleryError> download_runtime_package(const bundle::Package& package,
                                                           const std::filesystem::path& target,
                                                           const std::string& user_agent,
                                                           RuntimeProgress& progress);

}  // namespace tandra
