#include "render/sources/ndi_runtime/ndi_runtime_record.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/joined.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::render {

namespace {

constexpr std::string_view library_file = "libndi.so.6";

constexpr std::string_view not_found_patterns[] = {
    "cannot open shared object", "No such file", "no such file",    "not found",
    "could not be found",        "os error 126", "image not found", "relative path not allowed",
};

bool holds_pattern(std::string_view text) {
    for (std::string_view pattern : not_found_patterns) {
        if (text.find(pattern) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// A bare name (one path component) is left to the loader's own search.
bool is_bare_name(const std::string& candidate) {
    return !candidate.empty() && candidate.find('/') == std::string::npos;
}

// Resolves the entries in their order; the first one missing is the answer.
class Resolver {
  public:
    explicit Resolver(void* library) : library_(library) {}
    template <typename Fn>
    Resolver& next(Fn& entry) {
        const std::string_view name = ndi_runtime_entries[index_++];
        if (missing_.empty()) {
            entry = reinterpret_cast<Fn>(dlsym(library_, std::string(name).c_str()));
            if (entry == nullptr) {
                missing_ = name;
            }
        }
        return *this;
    }
    std::string_view missing() const { return missing_; }
    size_t resolved() const { return index_; }

  private:
    void* library_;
    size_t index_ = 0;
    std::string_view missing_;
};

// The checks of one loaded library: empty when it is the runtime, else why not.
std::string check_runtime(void* library, NdiRuntime& runtime) {
    Resolver resolve(library);
    resolve.next(runtime.initialize)
        .next(runtime.version_text)
        .next(runtime.is_supported_cpu)
        .next(runtime.find_create_v2)
        .next(runtime.find_destroy)
        .next(runtime.find_get_current_sources)
        .next(runtime.find_wait_for_sources)
        .next(runtime.recv_create_v3)
        .next(runtime.recv_destroy)
        .next(runtime.recv_connect)
        .next(runtime.recv_capture_v2)
        .next(runtime.recv_free_video_v2)
        .next(runtime.recv_free_audio_v2)
        .next(runtime.recv_free_metadata)
        .next(runtime.recv_get_no_connections)
        .next(runtime.recv_get_performance)
        .next(runtime.send_create)
        .next(runtime.send_destroy)
        .next(runtime.send_video_v2)
        .next(runtime.send_audio_v2)
        .next(runtime.send_get_no_connections)
        .next(runtime.send_clear_connection_metadata)
        .next(runtime.send_add_connection_metadata);
    static_assert(ndi_runtime_entries.size() == 23);
    if (!resolve.missing().empty()) {
        return "it has no " + std::string(resolve.missing());
    }
    if (!runtime.is_supported_cpu()) {
        return "this computer's processor can't run NDI (it needs SSE4.2)";
    }
    if (!runtime.initialize()) {
        return "the NDI runtime didn't start";
    }
    const char* version = runtime.version_text();
    runtime.version = version ? std::string(version) : std::string(ndi_unknown_version);
    return {};
}

std::string runtime_download_address() {
    return std::string(ndi_runtime_download_address);
}

}  // namespace

bool is_not_found_failure(std::string_view text) {
    if (const size_t tried = text.find("tried: "); tried != std::string_view::npos) {
        std::vector<std::string_view> reasons;
        size_t at = tried;
        for (;;) {
            const size_t open = text.find("' (", at);
            if (open == std::string_view::npos) {
                break;
            }
            const size_t start = open + 3;
            int depth = 1;
            size_t end = start;
            for (; end < text.size() && depth > 0; ++end) {
                if (text[end] == '(') {
                    ++depth;
                } else if (text[end] == ')') {
                    --depth;
                }
            }
            if (depth > 0) {
                break;
            }
            reasons.push_back(text.substr(start, end - 1 - start));
            at = end;
        }
        if (!reasons.empty()) {
            for (std::string_view reason : reasons) {
                if (!holds_pattern(reason)) {
                    return false;
                }
            }
            return true;
        }
    }
    return holds_pattern(text);
}

std::expected<NdiRuntime, NdiLoadError> load_ndi_runtime(std::span<const std::string> candidates) {
    std::vector<std::string> failures;
    for (const std::string& candidate : candidates) {
        std::error_code ignored;
        if (!is_bare_name(candidate) && !std::filesystem::exists(candidate, ignored)) {
            continue;
        }
        void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            const std::string text = reason ? reason : "the loader didn't say why";
            if (!(is_bare_name(candidate) && is_not_found_failure(text))) {
                failures.push_back(candidate + ": " + text);
            }
            continue;
        }
        NdiRuntime runtime;
        runtime.path = candidate;
        runtime.library = library;
        if (std::string refused = check_runtime(library, runtime); !refused.empty()) {
            dlclose(library);
            failures.push_back(candidate + ": " + refused);
            continue;
        }
        return runtime;
    }
    if (!failures.empty()) {
        return std::unexpected(NdiLoadError{true, joined(failures, "; "), {}});
    }
    return std::unexpected(
        NdiLoadError{false, {}, std::vector<std::string>(candidates.begin(), candidates.end())});
}

std::string ndi_load_error_text(const NdiLoadError& error) {
    if (error.installed) {
        return "ndi: an NDI runtime is installed but didn't load (" + error.details +
               "); reinstall it from " + runtime_download_address();
    }
    return "ndi: no NDI runtime (" + std::string(library_file) + " isn't installed; looked in " +
           joined(error.searched, ", ") + "); install it from " + runtime_download_address();
}

std::expected<const NdiRuntime*, std::string> ndi_runtime() {
    static const std::expected<NdiRuntime, NdiLoadError> loaded = [] {
        const std::vector<std::string> candidates =
            ndi_library_candidates(ndi_lookup_places_from_environment());
        auto outcome = load_ndi_runtime(candidates);
        if (outcome) {
            std::fprintf(stderr, "ndi: loaded NDI runtime %s from %s\n", outcome->version.c_str(),
                         outcome->path.c_str());
        } else {
            std::fprintf(stderr, "%s\n", ndi_load_error_text(outcome.error()).c_str());
        }
        return outcome;
    }();
    if (loaded) {
        return &*loaded;
    }
    if (loaded.error().installed) {
        return std::unexpected(loaded.error().details);
    }
    return std::unexpected(std::string(library_file) + " isn't installed");
}

std::string to_c_string_without_nuls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\0') {
            out += c;
        }
    }
    return out;
}

}  // namespace tandra::render
