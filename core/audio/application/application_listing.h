#pragma once
// The list of running applications the user picks a sound from: helper processes folded into
// the application the user knows, the studio and services left out, and applications that play
// sound first.

#include <string>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_list.h"

namespace tandra::audio {

struct ListedApplication {
    ApplicationIdentity identity;
    bool producing_audio = false;
    bool has_audio = false;
    bool windowed = false;
    bool running = true;
    std::string executable_name;
    std::string icon;  // the executable path when it is a path
    bool game = false;
    bool system = false;  // only sorts the line into the background list
};

struct ApplicationListing {
    std::vector<ListedApplication> applications;
    std::vector<ListedApplication> background;
};

struct OwnProcessIds {
    uint32_t pid = 0;
    uint32_t parent_pid = 0;  // of the process that started the studio
};

// The studio's pid, and its parent's, read once per run.
OwnProcessIds own_process_ids();

// By lower-cased display name, then by executable, both byte by byte.
bool compare_listed_applications(const ListedApplication& a, const ListedApplication& b);

// The lines of one snapshot, split and sorted.
ApplicationListing list_applications_of(const std::vector<ProcessEntry>& entries,
                                        const OwnProcessIds& own);

// Enumerates, lists and, when TANDRA_APP_AUDIO_TIMING is set, writes the timing report.
std::expected<ApplicationListing, Error> list_applications(ProcessList& processes,
                                                           const OwnProcessIds& own);

// The two "app-audio: " lines of the timing report, each ending in a line feed.
std::string format_listing_timing(size_t entries, double enumerate_ms, double list_ms,
                                  const ApplicationListing& listing, const EnumerationStats& stats);

}  // namespace tandra::audio
