#pragma once
// A runtime's terms as an installed plug-in declares them: its entry for this platform, the
// licence texts the plug-in's own signed files hold for its packages, the terms the user reads
// with the key that names exactly them, the acceptance of that key, and the installation under it.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/plugin_package/installed_plugins.h"
#include "bundle/records/hardware/runtime_hardware.h"
#include "gallery/gallery_error.h"
#include "gallery/runtimes/runtime_download.h"
#include "gallery/runtimes/runtime_records.h"
#include "json/value.h"

namespace tandra {

// An installed plug-in with the hardware declaration of its "plugin.json", when it has one.
struct RuntimePlugin {
    bundle::InstalledPlugin plugin;
    std::optional<bundle::Hardware> hardware;
};

// The installed plug-in read from the plug-ins folder and proven, with its declaration; or the
// package error's sentence.
std::expected<RuntimePlugin, std::string> load_runtime_plugin(
    const std::filesystem::path& plugins_folder, std::string_view plugin_id);

// The runtime's entry for this platform, or a "runtime" error: a bad runtime id, no runtimes
// declared, no such runtime for this computer.
std::expected<bundle::RuntimeAsset, GalleryError> select_runtime_platform(
    const RuntimePlugin& plugin, std::string_view runtime);

// The licence file of every package, in package order, read from the plug-in's signed files;
// the first that can't be read is a "runtime" error with the reader's sentence.
std::expected<std::vector<std::string>, GalleryError> read_license_texts(
    const bundle::InstalledPlugin& plugin, const std::vector<bundle::Package>& packages);

// The text after "https://" up to the next "/", or empty for another address.
std::string package_vendor_host(std::string_view url);

struct TermsPackage {
    std::string name;
    std::string version;
    uint64_t bytes = 0;
    std::string vendor_host;
    std::string license_name;
    std::string license_url;
    std::string license_text;  // as UTF-8 text
    std::string license_file;
};

struct RuntimeTerms {
    std::string plugin;
    std::string plugin_name;
    std::string plugin_version;
    std::string runtime;
    std::string platform;
    std::vector<TermsPackage> packages;
    uint64_t bytes = 0;  // 0 as soon as a package declares no size
    uint64_t unpacked_bytes = 0;
    std::string key;
    bool accepted = false;
    std::optional<Receipt> installed;
};

// Nothing is written or fetched.
std::expected<RuntimeTerms, GalleryError> compute_runtime_terms(
    const std::filesystem::path& plugins_folder, const RuntimePlugin& plugin,
    std::string_view runtime);

// {"bytes", "installed", "key", "packages", ...}: the members the terms answer carries.
json::Value runtime_terms_json(const RuntimeTerms& terms);
// The receipt's members, or null for none.
json::Value receipt_json(const std::optional<Receipt>& receipt);

// Records the acceptance when `key` is the key of the runtime's terms now.
std::expected<void, GalleryError> accept_runtime_terms(const std::filesystem::path& plugins_folder,
                                                       const RuntimePlugin& plugin,
                                                       std::string_view runtime,
                                                       std::string_view key);

// The runtime's installation for the installed plug-in, with its entry and licence texts.
std::expected<Receipt, GalleryError> fetch_runtime(const std::filesystem::path& plugins_folder,
                                                   const RuntimePlugin& plugin,
                                                   std::string_view runtime,
                                                   const std::string& user_agent,
                                                   RuntimeProgress& progress);

}  // namespace tandra
