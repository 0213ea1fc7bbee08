#include "audio/application/application_listing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include <fmt/format.h>

#include "audio/application/application_match.h"
#include "audio/application/processes/process_kinds.h"
#include "audio/application/processes/process_tree.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

constexpr int max_helper_steps = 8;

bool has_own_audio(const ProcessEntry& entry) {
    return entry.has_audio || entry.producing_audio;
}

struct ViaOther {
    bool audio = false;
    bool producing = false;
};

int rank(const ListedApplication& line) {
    return line.producing_audio ? 0 : line.has_audio ? 1 : 2;
}

}  // namespace

bool compare_listed_applications(const ListedApplication& a, const ListedApplication& b) {
    const std::string left = to_lower(a.identity.name);
    const std::string right = to_lower(b.identity.name);
    if (left != right) {
        return left < right;
    }
    return a.identity.executable < b.identity.executable;
}

ApplicationListing list_applications_of(const std::vector<ProcessEntry>& entries,
                                        const OwnProcessIds& own) {
    const ProcessTree tree = build_process_tree(entries, own.pid, own.parent_pid);
    auto listable = [&](const ProcessEntry& entry) {
        return is_listable_process(own.pid, tree, entry);
    };
    std::map<uint32_t, ViaOther> via;
    std::set<const ProcessEntry*> claimed;

    // Windowless helpers that hold sound for the windowed program that started them.
    for (const ProcessEntry& helper : entries) {
        if (!has_own_audio(helper) || helper.windowed || helper.pid == 0) {
            continue;
        }
        std::set<uint32_t> walked = {helper.pid};
        uint32_t pid = helper.parent_pid;
        for (int step = 0; step < max_helper_steps && pid != 0 && walked.insert(pid).second;
             ++step) {
            auto found = tree.by_pid.find(pid);
            if (found == tree.by_pid.end()) {
                break;
            }
            const ProcessEntry& ancestor = *found->second;
            if (listable(ancestor) && ancestor.windowed && !is_system_process(ancestor)) {
                via[ancestor.pid].audio = true;
                via[ancestor.pid].producing |= helper.producing_audio;
                claimed.insert(&helper);
                break;
            }
            pid = ancestor.parent_pid;
        }
    }

    // A window of an application whose sound plays from another of its processes.
    for (const ProcessEntry& entry : entries) {
        if (!listable(entry) || !entry.windowed || is_system_process(entry)) {
            continue;
        }
        const ProcessEntry& root = fold_into_application(tree, entry, {});
        if (&root == &entry) {
            continue;
        }
        for (const ProcessEntry* process : process_subtree(tree, root)) {
            if (process == &entry || !has_own_audio(*process)) {
                continue;
            }
            via[entry.pid].audio = true;
            via[entry.pid].producing |= process->producing_audio;
            if (!process->windowed) {
                claimed.insert(process);
            }
        }
    }

    std::vector<ListedApplication> lines;
    for (const ProcessEntry& entry : entries) {
        if (!listable(entry)) {
            continue;
        }
        const ViaOther other = via.contains(entry.pid) ? via.at(entry.pid) : ViaOther{};
        const bool is_claimed = claimed.contains(&entry);
        bool has_audio = other.audio;
        bool producing = other.producing;
        if (has_own_audio(entry)) {
            has_audio = is_claimed ? other.audio : true;
            producing = entry.producing_audio && !is_claimed ? true : other.producing;
        }
        auto same = std::find_if(lines.begin(), lines.end(), [&](const ListedApplication& line) {
            return identities_match(view_of(line.identity), view_of(entry));
        });
        if (same != lines.end()) {
            same->producing_audio |= producing;
            same->has_audio |= has_audio;
            same->windowed |= entry.windowed;
            continue;
        }
        ListedApplication line;
        line.identity = {entry.path, entry.bundle_id,
                         application_display_name(entry.description, entry.name, entry.path)};
        line.executable_name = std::string(path_file_name(entry.path));
        if (entry.path.find_first_of("/\\") != std::string::npos) {
            line.icon = entry.path;
        }
        line.system = is_system_process(entry);
        line.producing_audio = producing;
        line.has_audio = has_audio;
        line.windowed = entry.windowed;
        lines.push_back(std::move(line));
    }

    ApplicationListing listing;
    for (ListedApplication& line : lines) {
        if (line.system || (!line.has_audio && !line.windowed)) {
            listing.background.push_back(std::move(line));
        } else {
            listing.applications.push_back(std::move(line));
        }
    }
    std::stable_sort(listing.applications.begin(), listing.applications.end(),
                     [](const ListedApplication& a, const ListedApplication& b) {
                         if (rank(a) != rank(b)) {
                             return rank(a) < rank(b);
                         }
                         return compare_listed_applications(a, b);
                     });
    std::stable_sort(listing.background.begin(), listing.background.end(),
                     compare_listed_applications);
    return listing;
}

std::string format_listing_timing(size_t entries, double enumerate_ms, double list_ms,
                                  const ApplicationListing& listing,
                                  const EnumerationStats& stats) {
    return fmt::format(
               "app-audio: listed {} processes/streams in {:.1f} ms (enumerate {:.1f}, list "
               "{:.1f}): {} apps, {} background\n",
               entries, enumerate_ms + list_ms, enumerate_ms, list_ms, listing.applications.size(),
               listing.background.size()) +
           fmt::format(
               "app-audio: windows {} processes ({} readable, {} new): snapshot {:.1f} ms, "
               "open+path {:.1f}, sessions {:.1f} ({} on {} outputs), windows {:.1f}, "
               "descriptions {:.1f} ({} read), records {:.1f}\n",
               stats.processes, stats.readable, stats.fresh, stats.snapshot_ms, stats.open_ms,
               stats.sessions_ms, stats.sessions, stats.outputs, stats.windows_ms,
               stats.descriptions_ms, stats.descriptions, stats.records_ms);
}

std::expected<ApplicationListing, Error> list_applications(ProcessList& processes,
                                                           const OwnProcessIds& own) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const Clock::time_point start = Clock::now();
    std::expected<std::vector<ProcessEntry>, Error> entries = processes.list_processes(true);
    if (!entries) {
        return std::unexpected(std::move(entries.error()));
    }
    const Clock::time_point enumerated = Clock::now();
    ApplicationListing listing = list_applications_of(*entries, own);
    const Clock::time_point listed = Clock::now();
    if (std::getenv("TANDRA_APP_AUDIO_TIMING") != nullptr) {
        const std::string report =
            format_listing_timing(entries->size(), ms(enumerated - start), ms(listed - enumerated),
                                  listing, processes.enumeration_stats());
        std::fputs(report.c_str(), stderr);
    }
    return listing;
}

}  // namespace tandra::audio
