#include "gallery/runtimes/runtime_terms.h"

#include <algorithm>

#include "base/unicode.h"
#include "bundle/records/hardware/runtime_downloads.h"
#include "gallery/runtimes/runtime_install.h"
#include "json/record_io.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

}  // namespace

std::expected<RuntimePlugin, std::string> load_runtime_plugin(
    const std::filesystem::path& plugins_folder, std::string_view plugin_id) {
    auto plugin = bundle::read_installed_plugin(plugins_folder, plugin_id);
    if (!plugin) {
        return std::unexpected(bundle::package_error_text(plugin.error()));
    }
    auto manifest = bundle::read_installed_file(*plugin, "plugin.json");
    if (!manifest) {
        return std::unexpected(bundle::package_error_text(manifest.error()));
    }
    auto value = json::parse_json_value(*manifest);
    if (!value) {
        return std::unexpected("plugin.json isn't valid JSON: " + value.error().text());
    }
    RuntimePlugin loaded{std::move(*plugin), std::nullopt};
    if (const json::Value* hardware = value->is_object() ? value->find("hardware") : nullptr) {
        auto read = bundle::read_hardware(*hardware);
        if (!read) {
            return std::unexpected(bundle::package_error_text(
                bundle::plugin_json_error("its hardware can't be read (" + read.error().text() + ")")));
        }
        loaded.hardware = std::move(*read);
    }
    return loaded;
}

std::expected<bundle::RuntimeAsset, GalleryError> select_runtime_platform(
    const RuntimePlugin& plugin, std::string_view runtime) {
    if (!is_runtime_id(runtime)) {
        return std::unexpected(GalleryOther{"\"" + std::string(runtime) + "\" isn't a runtime id"});
    }
    if (!plugin.hardware || plugin.hardware->runtimes.empty()) {
        return std::unexpected(
            GalleryOther{plugin.plugin.name + " doesn't declare any runtimes"});
    }
    const bundle::RuntimeAsset* asset =
        bundle::find_runtime_asset(*plugin.hardware, runtime, runtime_platform);
    if (asset == nullptr) {
        return std::unexpected(GalleryOther{plugin.plugin.name + " has no " + std::string(runtime) +
                                            " runtime for this computer (" +
                                            std::string(runtime_platform) + ")"});
    }
    return *asset;
}

std::expected<std::vector<std::string>, GalleryError> read_license_texts(
    const bundle::InstalledPlugin& plugin, const std::vector<bundle::Package>& packages) {
    std::vector<std::string> texts;
    for (const bundle::Package& package : packages) {
        auto text = bundle::read_installed_file(plugin, package.license.text);
        if (!text) {
            return std::unexpected(GalleryOther{bundle::package_error_text(text.error())});
        }
        texts.push_back(std::move(*text));
    }
    return texts;
}

std::string package_vendor_host(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme)) {
        return {};
    }
    const std::string_view rest = url.substr(scheme.size());
    return std::string(rest.substr(0, rest.find('/')));
}

std::expected<RuntimeTerms, GalleryError> compute_runtime_terms(
    const std::filesystem::path& plugins_folder, const RuntimePlugin& plugin,
    std::string_view runtime) {
    auto asset = select_runtime_platform(plugin, runtime);
    if (!asset) {
        return std::unexpected(asset.error());
    }
    auto texts = read_license_texts(plugin.plugin, asset->packages);
    if (!texts) {
        return std::unexpected(texts.error());
    }
    RuntimeTerms terms;
    terms.plugin = plugin.plugin.id;
    terms.plugin_name = plugin.plugin.name;
    terms.plugin_version = plugin.plugin.version;
    terms.runtime = std::string(runtime);
    terms.platform = std::string(runtime_platform);
    terms.key = runtime_terms_key(asset->packages, *texts);
    terms.unpacked_bytes = asset->unpacked_bytes;
    terms.bytes = bundle::download_bytes(*asset);
    for (size_t i = 0; i < asset->packages.size(); ++i) {
        const bundle::Package& package = asset->packages[i];
        terms.packages.push_back(TermsPackage{package.name, package.version, package.bytes,
                                              package_vendor_host(package.url),
                                              package.license.name, package.license.url,
                                              with_replacement_characters((*texts)[i]),
                                              package.license.text});
    }
    terms.accepted =
        find_acceptance(plugins_folder, terms.plugin, terms.runtime, terms.key).has_value();
    terms.installed = read_runtime_receipt(plugins_folder, terms.plugin, terms.runtime);
    return terms;
}

json::Value receipt_json(const std::optional<Receipt>& receipt) {
    if (!receipt) {
        return json::Value();
    }
    auto document = json::to_document(*receipt);
    return document ? std::move(*document) : json::Value();
}

json::Value runtime_terms_json(const RuntimeTerms& terms) {
    json::Array packages;
    for (const TermsPackage& package : terms.packages) {
        json::Object entry;
        entry.emplace("name", package.name);
        entry.emplace("version", package.version);
        entry.emplace("bytes", package.bytes);
        entry.emplace("vendor_host", package.vendor_host);
        entry.emplace("license_name", package.license_name);
        entry.emplace("license_url", package.license_url);
        entry.emplace("license_text", package.license_text);
        entry.emplace("license_file", package.license_file);
        packages.emplace_back(std::move(entry));
    }
    json::Object out;
    out.emplace("plugin", terms.plugin);
    out.emplace("plugin_name", terms.plugin_name);
    out.emplace("plugin_version", terms.plugin_version);
    out.emplace("runtime", terms.runtime);
    out.emplace("platform", terms.platform);
    out.emplace("packages", std::move(packages));
    out.emplace("bytes", terms.bytes);
    out.emplace("unpackedBytes", terms.unpacked_bytes);
    out.emplace("key", terms.key);
    out.emplace("accepted", terms.accepted);
    out.emplace("installed", receipt_json(terms.installed));
    return json::Value(std::move(out));
}

std::expected<void, GalleryError> accept_runtime_terms(const std::filesystem::path& plugins_folder,
                                                       const RuntimePlugin& plugin,
                                                       std::string_view runtime,
                                                       std::string_view key) {
    auto asset = select_runtime_platform(plugin, runtime);
    if (!asset) {
        return std::unexpected(asset.error());
    }
    auto texts = read_license_texts(plugin.plugin, asset->packages);
    if (!texts) {
        return std::unexpected(texts.error());
    }
    return record_runtime_acceptance(plugins_folder, plugin.plugin.id, runtime, key,
                                     runtime_terms_key(asset->packages, *texts), asset->packages);
}

std::expected<Receipt, GalleryError> fetch_runtime(const std::filesystem::path& plugins_folder,
                                                   const RuntimePlugin& plugin,
                                                   std::string_view runtime,
                                                   const std::string& user_agent,
                                                   RuntimeProgress& progress) {
    progress.set_phase("checking", "");
    auto asset = select_runtime_platform(plugin, runtime);
    if (!asset) {
        return std::unexpected(asset.error());
    }
    auto texts = read_license_texts(plugin.plugin, asset->packages);
    if (!texts) {
        return std::unexpected(texts.error());
    }
    RuntimeInstall install{plugin.plugin.id, plugin.plugin.name, plugin.plugin.version,
                           std::string(runtime), std::move(*asset), std::move(*texts)};
    return install_runtime(plugins_folder, install, user_agent, progress);
}

}  // namespace tandra
