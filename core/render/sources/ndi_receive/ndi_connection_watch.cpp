#include "render/sources/ndi_receive/ndi_connection_watch.h"

#include <algorithm>
#include <utility>

namespace tandra::render {

namespace {

using namespace std::chrono_literals;

constexpr auto watch_every = 500ms;
constexpr auto finder_every = 2s;
constexpr auto line_every = 10s;
constexpr auto restart_after = 3s;
constexpr std::string_view ellipsis = "\u2026";

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Time that runs backwards counts as none.
NdiWatchClock::duration since(NdiWatchClock::time_point now, NdiWatchClock::time_point then) {
    return now > then ? now - then : NdiWatchClock::duration::zero();
}

}  // namespace

std::string ndi_looking_for_text(std::string_view wanted_name) {
    return "Looking for " + quoted(wanted_name) + std::string(ellipsis);
}

NdiConnectionWatch::NdiConnectionWatch(std::string wanted_name, NdiWatchClock::time_point now)
    : name_(std::move(wanted_name)),
      source_(source_part(name_)),
      started_(now),
      last_watch_(now - 1s),
      last_finder_(now - 2s),
      last_line_(now),
      lost_since_(now) {}

bool NdiConnectionWatch::due(NdiWatchClock::time_point now) const {
    return since(now, last_watch_) >= watch_every;
}

bool NdiConnectionWatch::watch(NdiWatchClock::time_point now, const NdiWatchFacts& facts,
                               const NdiFinder& finder, NdiConnectionStatus& status,
                               const NdiSay& say) {
    last_watch_ = now;
    const bool connected = facts.connections > 0;
    if (connected && !was_connected_) {
        say("ndi: connected to " + quoted(name_));
        lost_since_.reset();
        was_connected_ = true;
    } else if (!connected && was_connected_) {
        say("ndi: disconnected from " + quoted(name_));
        lost_since_ = now;
        was_connected_ = false;
    }

    std::optional<std::optional<std::string>> found;  // asked this watch: the moved name or none
    if (!connected && since(now, last_finder_) >= finder_every) {
        last_finder_ = now;
        const std::vector<NdiSource> sources = finder ? finder() : std::vector<NdiSource>();
        const std::optional<NdiSource> moved = find_moved_source(name_, sources);
        if (since(now, last_line_) >= line_every) {
            last_line_ = now;
            const bool listed =
                std::ranges::any_of(sources, [&](const NdiSource& s) { return s.name == name_; });
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(since(now, started_)).count();
            std::string line = "ndi: still not connected to " + quoted(name_) + " after " +
                               std::to_string(seconds) + " s; the finder sees " +
                               std::to_string(sources.size()) + ": " + describe_sources(sources) +
                               "; " + quoted(name_) + " is " + (listed ? "" : "not ") +
                               "among them";
            if (moved) {
                line +=
                    "; found " + quoted(moved->name) + " but this source wants " + quoted(name_);
            }
            say(line);
        }
        found = moved ? std::optional<std::string>(moved->name) : std::nullopt;
    }

    status.connected = connected;
    if (!connected) {
        if (found) {
            status.suggest = *found;
        }
        if (facts.video_frames > 0 || facts.audio_frames > 0) {
            status.error =
                quoted(source_) + " stopped sending; reconnecting" + std::string(ellipsis);
        } else if (!status.suggest) {
            status.error = "Looking for " + quoted(source_) + std::string(ellipsis);
        } else {
            status.error = "Looking for " + quoted(name_) + std::string(ellipsis) + " " +
                           quoted(source_) + " is on " + source_machine(*status.suggest) +
                           " instead.";
        }
    } else {
        status.suggest.reset();
        if (status.error &&
            (status.error->starts_with("Looking") ||
             status.error->find("reconnecting") != std::string::npos) &&
            (facts.video_frames > 0 || facts.audio_only)) {
            status.error.reset();
        }
    }

    if (!connected && lost_since_ && since(now, *lost_since_) >= restart_after) {
        lost_since_ = now;
        return true;
    }
    return false;
}

void NdiConnectionWatch::ending(const NdiSay& say) const {
    if (was_connected_) {
        say("ndi: disconnected from " + quoted(name_));
    }
}

}  // namespace tandra::render
