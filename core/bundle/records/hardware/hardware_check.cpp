#include "bundle/records/hardware/hardware_check.h"

#include <algorithm>
#include <set>

#include "base/unicode.h"
#include "bundle/records/hardware/runtime_downloads.h"

namespace tandra::bundle {
namespace {

template <typename List>
bool listed(const List& list, std::string_view word) {
    return std::ranges::find(list, word) != std::end(list);
}

bool is_runtime_platform(std::string_view platform) {
    return listed(runtime_platforms, platform);
}

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

bool is_sha256(std::string_view text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool is_path_inside(std::string_view from) {
    if (from.empty() || from.front() == '/' || from.find('\\') != std::string_view::npos ||
        has_control_character(from) || (from.size() >= 2 && from[1] == ':')) {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t end = from.find('/', start);
        const std::string_view part = from.substr(start, end == std::string_view::npos ? end : end - start);
        if (part == "." || part == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::optional<std::string> check_gpu(const std::string& label, const GpuReq& gpu) {
    if (gpu.vendors.empty()) {
        return label + " names no GPU vendors";
    }
    for (const std::string& vendor : gpu.vendors) {
        if (!listed(gpu_vendors, vendor)) {
            return label + ": " + quoted(vendor) +
                   " isn't a GPU vendor (any, nvidia, amd, intel, apple)";
        }
    }
    const std::pair<std::string_view, const std::optional<std::string>*> versions[] = {
        {"minComputeCapability", &gpu.min_compute_capability},
        {"minDriverCuda", &gpu.min_driver_cuda},
    };
    for (const auto& [member, version] : versions) {
        if (version->has_value() && !parse_major_minor(**version)) {
            return label + ": " + std::string(member) + " " + quoted(**version) +
                   " isn't a version like 7.5";
        }
    }
    if (gpu.integrated && *gpu.integrated != "allowed" && *gpu.integrated != "no") {
        return label + ": integrated is \"allowed\" or \"no\"";
    }
    return std::nullopt;
}

std::optional<std::string> check_backend(const Hardware& hardware, const Backend& backend,
                                         std::set<std::string_view>& seen,
                                         std::span<const std::string> binary_platforms) {
    const std::string label = "hardware backend " + quoted(backend.id);
    if (!is_plain_id(backend.id)) {
        return label + " isn't an id ([a-z0-9-])";
    }
    if (!seen.insert(backend.id).second) {
        return label + " is listed twice";
    }
    if (is_blank(backend.name)) {
        return label + " has no name";
    }
    if (backend.platforms.empty()) {
        return label + " lists no platforms";
    }
    for (const std::string& platform : backend.platforms) {
        if (!is_runtime_platform(platform)) {
            return label + ": " + quoted(platform) + " isn't a platform Studio runs on";
        }
        if (!listed(binary_platforms, platform)) {
            return label + " lists " + platform + ", but the plugin has no " + platform + " binary";
        }
    }
    if (backend.gpu) {
        if (std::optional<std::string> problem = check_gpu(label, *backend.gpu)) {
            return problem;
        }
    }
    if (backend.runtime) {
        const auto runtime = hardware.runtimes.find(*backend.runtime);
        if (runtime == hardware.runtimes.end()) {
            return label + " needs runtime " + quoted(*backend.runtime) +
                   ", which isn't in runtimes";
        }
        for (const std::string& platform : backend.platforms) {
            if (!runtime->second.contains(platform)) {
                return label + " runs on " + platform + ", but runtime " +
                       quoted(*backend.runtime) + " has nothing for " + platform;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> check_package(const std::string& runtime_label, const Package& package,
                                         const std::function<bool(std::string_view)>& has_file) {
    const std::string label = runtime_label + " package " + quoted(package.name);
    if (is_blank(package.name) || is_blank(package.version)) {
        return label + " needs a name and a version";
    }
    if (!split_https_url(package.url) && !is_test_runtime_address(package.url)) {
        return label + ": " + quoted(package.url) + " isn't an https address";
    }
    if (!archive_kind(package.url)) {
        return label + ": " + quoted(package.url) +
               " isn't a package Studio unpacks (.whl, .nupkg, .zip, .tgz, .tar.gz)";
    }
    if (!is_sha256(package.sha256)) {
        return label + ": its sha256 isn't 64 hex digits";
    }
    if (is_blank(package.license.name)) {
        return label + ": its license has no name";
    }
    if (!package.license.url.empty() && !split_https_url(package.license.url)) {
        return label + ": its license page " + quoted(package.license.url) +
               " isn't an https address";
    }
    if (!check_package_path(package.license.text) || !has_file(package.license.text)) {
        return label + ": its license text " + quoted(package.license.text) + " isn't in the file";
    }
    if (package.extract.empty()) {
        return label + " extracts nothing";
    }
    for (const Extract& rule : package.extract) {
        if (!is_path_inside(rule.from)) {
            return label + ": extract " + quoted(rule.from) + " isn't a path inside the package";
        }
        const std::string_view to = without_edge_slashes(rule.to);
        if (!to.empty() && !check_package_path(to)) {
            return label + ": extract destination " + quoted(to) + " isn't a safe folder";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_hardware(const Hardware& hardware,
                                          std::span<const std::string> binary_platforms,
                                          const std::function<bool(std::string_view)>& has_file) {
    if (count_scalars(hardware.summary) > 300) {
        return "its hardware summary is over 300 characters";
    }
    if (hardware.backends.empty()) {
        return "its hardware lists no backends";
    }
    std::set<std::string_view> seen;
    for (const Backend& backend : hardware.backends) {
        if (std::optional<std::string> problem =
                check_backend(hardware, backend, seen, binary_platforms)) {
            return problem;
        }
    }
    for (const auto& [runtime, platforms] : hardware.runtimes) {
        if (!is_plain_id(runtime)) {
            return "runtime " + quoted(runtime) + " isn't an id ([a-z0-9-])";
        }
        for (const auto& [platform, asset] : platforms) {
            const std::string label = "runtime " + quoted(runtime) + " (" + platform + ")";
            if (!is_runtime_platform(platform)) {
                return label + ": " + quoted(platform) + " isn't a platform Studio runs on";
            }
            if (asset.packages.empty()) {
                return label + " lists no packages";
            }
            if (asset.unpacked_bytes == 0) {
                return label + " has no unpackedBytes";
            }
            for (const Package& package : asset.packages) {
                if (std::optional<std::string> problem = check_package(label, package, has_file)) {
                    return problem;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace tandra::bundle
