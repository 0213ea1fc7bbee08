#include "audio/application/installed/installed_index.h"

#include <algorithm>

#include "audio/application/installed/known_audio_applications.h"
#include "audio/application/processes/process_kinds.h"
#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

bool has_separator(std::string_view path) {
    return path.find_first_of("/\\") != std::string_view::npos;
}

std::string_view last_component(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

bool equal_ascii_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii_lowered(a) == ascii_lowered(b);
}

std::string slashed_lower(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return to_lower(out);
}

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

// The studio itself is never offered.
bool is_own_application(const ApplicationIdentity& identity) {
    ProcessEntry entry;
    entry.path = identity.executable;
    entry.name = std::string(last_component(identity.executable));
    entry.bundle_id = identity.bundle_id;
    return is_studio_process(entry);
}

}  // namespace

bool same_installed_application(const ApplicationIdentity& a, const ApplicationIdentity& b) {
    if (a.bundle_id && b.bundle_id && !a.bundle_id->empty() && !b.bundle_id->empty()) {
        return *a.bundle_id == *b.bundle_id;
    }
    if (a.executable.empty() || b.executable.empty()) {
        return false;
    }
    if (has_separator(a.executable) && has_separator(b.executable)) {
        return slashed_lower(a.executable) == slashed_lower(b.executable);
    }
    return equal_ascii_case(last_component(a.executable), last_component(b.executable));
}

InstalledIndex index_installed_candidates(const std::vector<InstalledCandidate>& candidates) {
    std::vector<ListedApplication> entries;
    for (const InstalledCandidate& candidate : candidates) {
        ApplicationIdentity identity;
        identity.executable = candidate.executable;
        identity.bundle_id = candidate.bundle_id;
        identity.name = application_display_name("", candidate.name, candidate.executable);
        if (blank(identity.name) ||
            (blank(identity.executable) && blank(identity.bundle_id.value_or("")))) {
            continue;
        }
        if (is_own_application(identity)) {
            continue;
        }
        const std::string_view file = last_component(candidate.executable);
        if (!candidate.bundle_id) {
            // The same program in two folders: one entry, by its bare file name, which then
            // matches it wherever it runs from.
            auto twin =
                std::find_if(entries.begin(), entries.end(), [&](const ListedApplication& e) {
                    return !same_installed_application(e.identity, identity) &&
                           !e.identity.bundle_id &&
                           equal_ascii_case(e.identity.name, identity.name) &&
                           equal_ascii_case(last_component(e.identity.executable), file);
                });
            if (twin != entries.end()) {
                twin->identity.executable = std::string(file);
                twin->game = twin->game || candidate.game;
                continue;
            }
        }
        auto same = std::find_if(entries.begin(), entries.end(), [&](const ListedApplication& e) {
            return same_installed_application(e.identity, identity);
        });
        if (same != entries.end()) {
            same->game = same->game || candidate.game;
            if (!has_separator(candidate.executable)) {
                same->identity.executable = candidate.executable;
                same->executable_name = candidate.executable;
            }
            continue;
        }
        ListedApplication entry;
        entry.identity = std::move(identity);
        entry.executable_name = std::string(file);
        entry.icon = candidate.icon;
        entry.producing_audio = entry.has_audio = entry.windowed = entry.running = false;
        entry.game = candidate.game;
        entries.push_back(std::move(entry));
    }
    auto [suggested, installed] = split_known_audio_apps(std::move(entries));
    std::stable_sort(suggested.begin(), suggested.end(), compare_installed_names);
    std::stable_sort(installed.begin(), installed.end(), compare_installed_names);
    return {std::move(suggested), std::move(installed)};
}

InstalledIndexCache::InstalledIndexCache(std::function<InstalledIndex()> build,
                                         std::function<Clock::time_point()> now)
    : build_(std::move(build)), now_(std::move(now)) {}

std::chrono::nanoseconds InstalledIndexCache::age(const Kept& kept) const {
    const Clock::time_point now = now_();
    return now <= kept.made ? std::chrono::nanoseconds{0} : now - kept.made;
}

InstalledIndex InstalledIndexCache::get(std::chrono::nanoseconds max_age) {
    {
        std::lock_guard cache(cache_);
        if (kept_ && age(*kept_) < max_age) {
            return kept_->index;
        }
    }
    std::lock_guard indexing(indexing_);
    {
        std::lock_guard cache(cache_);
        if (kept_) {
            const std::chrono::nanoseconds kept_age = age(*kept_);
            // Another request may have just built it while this one waited.
            if (kept_age < max_age || kept_age < std::chrono::seconds(3)) {
                return kept_->index;
            }
        }
    }
    InstalledIndex index = build_();
    std::lock_guard cache(cache_);
    kept_ = Kept{now_(), index};
    return index;
}

InstalledIndex InstalledIndexCache::list(bool refresh) {
    return get(refresh ? std::chrono::nanoseconds(std::chrono::seconds(60))
                       : std::chrono::nanoseconds::max());
}

}  // namespace tandra::audio
