#include "render/images/picture_store/picture_loading.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "render/images/picture_reads/picture_readers.h"
#include "render/images/picture_store/changed_files.h"
#include "render/images/picture_store/finished_reads.h"
#include "render/images/picture_store/pushed_stills.h"
#include "render/images/picture_store/store_pruning.h"
#include "render/images/stills/missing_pictures.h"
#include "render/images/stills/still_budget.h"

namespace tandra::render {
namespace {

template <typename Map>
void keep_to(Map& map, const PicturePaths& wanted) {
    std::erase_if(map, [&](const auto& entry) {
        if constexpr (requires { entry.first; }) {
            return !wanted.contains(entry.first);
        } else {
            return !wanted.contains(entry);
        }
    });
}

// w x h x 4 saturating at the largest 64-bit value, so no sum of sizes wraps.
uint64_t picture_bytes(uint32_t width, uint32_t height) {
    const unsigned __int128 bytes = static_cast<unsigned __int128>(width) * height * 4;
    return bytes > std::numeric_limits<uint64_t>::max() ? std::numeric_limits<uint64_t>::max()
                                                        : static_cast<uint64_t>(bytes);
}

uint64_t add_saturating(uint64_t a, uint64_t b) {
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

bool shown_soon(const FramePictureSets& sets, const std::string& path) {
    return sets.on_air_now.contains(path) || sets.slideshow_upcoming.contains(path);
}

void say(const PictureLoadPorts& ports, std::string_view line) {
    if (ports.say) {
        ports.say(line);
    }
}

void request(const PictureLoadPorts& ports, const std::string& path, bool later) {
    if (ports.request) {
        ports.request(path, later);
    }
}

std::optional<uint64_t> file_time(const PictureLoadPorts& ports, const std::string& path) {
    return ports.file_time ? ports.file_time(path) : std::nullopt;
}

// A file larger than the card takes came made smaller: said as the texture maker says it.
void tell_made_smaller(PictureCard& card, const std::string& path, const ReadPicture& picture) {
    if (const std::optional<MadeSmaller>& smaller = picture.made_smaller) {
        card.health.note_made_smaller(path, smaller->width, smaller->height,
                                      smaller->largest_side);
    }
}

void fail_read(PictureStores& stores, const PictureLoadPorts& ports, const std::string& path,
               StillClock::time_point now) {
    stores.requested.erase(path);
    stores.failed_reads[path] = FailedRead{now, file_time(ports, path)};
}

// A decoder that gives fewer bytes than its rows need would have the card read past them: such
// an answer counts as a failed read.
std::vector<PictureRead> checked_results(std::vector<PictureRead> reads,
                                         const PictureLoadPorts& ports) {
    for (PictureRead& read : reads) {
        if (!read.picture) {
            continue;
        }
        const DecodedPicture& d = read.picture->decoded;
        if (d.pixels.size() < picture_bytes(d.width, d.height)) {
            say(ports, fmt::format("picture: \"{}\" came with {} bytes, fewer than its {} x {} "
                                   "pixels need\n",
                                   read.path, d.pixels.size(), d.width, d.height));
            read.picture.reset();
        }
    }
    return reads;
}

void take_reads(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                const FramePictureSets& sets, const FrameMoment& moment,
                const PictureLoadPorts& ports) {
    std::vector<PictureRead> reads =
        checked_results(ports.take_results ? ports.take_results() : std::vector<PictureRead>{},
                        ports);
    std::vector<FinishedRead> finished;
    for (const PictureRead& read : reads) {
        finished.push_back({read.path, read.picture ? std::optional(std::pair(
                                                          read.picture->decoded.width,
                                                          read.picture->decoded.height))
                                                    : std::nullopt});
    }
    const RoadLimits limits{
        largest_texture_side(card.device.limits().maxTextureDimension2D, card.limits),
        card.limits.budget_bytes, card.limits.failing_label.value_or(std::string())};
    const std::vector<ReadRoad> roads = take_finished_reads(
        stores, finished, sets.all_wanted, loading.rereads, limits,
        [&](const std::string& path) { return file_time(ports, path); }, moment.now);
    for (size_t i = 0; i < reads.size(); ++i) {
        if (roads[i] == ReadRoad::Drop) {
            continue;
        }
        const std::string& path = reads[i].path;
        ReadPicture& picture = *reads[i].picture;
        tell_made_smaller(card, path, picture);
        std::erase_if(loading.uploads, [&](const PictureUpload& u) { return u.path == path; });
        if (roads[i] == ReadRoad::Upload) {
            TextureSpec spec;
            spec.label = path;
            spec.width = picture.decoded.width;
            spec.height = picture.decoded.height;
            spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
            spec.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
            Result<GpuPicture> texture = make_texture_directly(card.device, spec);
            if (texture) {
                loading.uploads.push_back({path, std::move(*texture), spec.width, spec.height, 0,
                                           std::move(picture)});
                continue;
            }
        }
        install_picture_texture(card, stores, loading, path, std::move(picture), moment.now);
    }
    std::erase_if(loading.uploads, [&](const PictureUpload& u) {
        if (sets.all_wanted.contains(u.path)) {
            return false;
        }
        stores.requested.erase(u.path);
        return true;
    });
    keep_to(loading.told_early, sets.all_wanted);
}

// Evicts under the budget; gives the room left for background reads.
uint64_t evict_under_budget(PictureStores& stores, const PictureLoading& loading,
                            const FramePictureSets& sets, const FrameMoment& moment) {
    std::vector<StillCandidate> candidates;
    for (const auto& [path, picture] : stores.stills) {
        if (shown_soon(sets, path) || sets.prefetch.contains(path) || !picture) {
            continue;
        }
        const auto last = loading.last_on_air.find(path);
        candidates.push_back({path, picture_bytes(picture->width, picture->height),
                              last == loading.last_on_air.end() ? std::nullopt
                                                                : std::optional(last->second)});
    }
    // The candidates' sum saturates like each size: a huge one is evicted, never wrapped.
    const Evictions evictions =
        choose_evictions(std::move(candidates), loading.picture_budget, moment.frame_time_ms);
    for (const std::string& path : evictions.paths) {
        stores.stills.erase(path);
        stores.opaque_stills.erase(path);
        stores.budget_evicted.insert(path);
    }
    uint64_t in_flight = 0;
    for (const std::string& path : stores.requested) {
        if (shown_soon(sets, path)) {
            continue;
        }
        const auto size = stores.still_sizes.find(path);
        in_flight = add_saturating(in_flight, size == stores.still_sizes.end()
                                                  ? unknown_picture_bytes
                                                  : picture_bytes(size->second.first,
                                                                  size->second.second));
    }
    return room_for_reads(loading.picture_budget, evictions.kept_bytes, in_flight);
}

void read_on_frame(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                   const std::string& path, const FrameMoment& moment,
                   const PictureLoadPorts& ports) {
    const auto started = std::chrono::steady_clock::now();
    std::optional<ReadPicture> read;
    if (ports.read_on_frame) {
        try {
            read = ports.read_on_frame(path, card.device.limits().maxTextureDimension2D);
        } catch (...) {
            read.reset();
        }
    }
    if (read && read->decoded.pixels.size() <
                    picture_bytes(read->decoded.width, read->decoded.height)) {
        read.reset();
    }
    if (!read) {
        fail_read(stores, ports, path, moment.now);
        return;
    }
    tell_made_smaller(card, path, *read);
    install_picture_texture(card, stores, loading, path, std::move(*read), moment.now);
    if (ports.trace) {
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        say(ports, fmt::format("image: \"{}\" read whole on the frame (screenshot {}): {} ms\n",
                               path, moment.screenshot, took.count()));
    }
}

}  // namespace

std::optional<uint64_t> file_write_time(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(time.time_since_epoch().count());
}

PictureLoadPorts picture_load_ports(PictureReaders& readers, FileWatch* watch) {
    PictureLoadPorts ports;
    ports.request = [&readers](const std::string& path, bool later) {
        readers.request(path, later);
    };
    ports.promote = [&readers](const std::string& path) { readers.promote(path); };
    ports.keep_only = [&readers](const std::function<bool(const std::string&)>& wanted) {
        readers.keep_only(wanted);
    };
    ports.take_results = [&readers] { return readers.take_results(); };
    ports.watch = watch;
    ports.file_time = file_write_time;
    ports.read_on_frame = decode_picture_file;
    ports.say = [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); };
    ports.trace = trace_images();
    return ports;
}

bool trace_images() {
    static const bool set = std::getenv("TANDRA_TRACE_IMAGES") != nullptr;
    return set;
}

void load_frame_pictures(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                         const FramePictureSets& sets, const FrameMoment& moment,
                         const PictureLoadPorts& ports) {
    const PicturePaths& wanted = sets.all_wanted;

    // What no source can need goes, with what is kept beside it; its reads are not made.
    prune_picture_stores(stores, wanted);
    keep_to(loading.auto_keys, wanted);
    keep_to(loading.rereads, wanted);
    keep_to(stores.requested, wanted);
    if (ports.keep_only) {
        ports.keep_only([&](const std::string& path) { return wanted.contains(path); });
    }

    if (ports.watch != nullptr) {
        ports.watch->watch(watched_picture_files(wanted, moment.live_files));
        const ChangedFiles changed =
            note_changed_files(stores, ports.watch->take_changed(), wanted, loading.animations,
                               loading.animation_asked, loading.rereads);
        for (const std::string& line : changed.said) {
            say(ports, line);
        }
        for (const std::string& path : changed.read_now) {
            request(ports, path, false);
        }
    }

    take_reads(card, stores, loading, sets, moment, ports);

    note_last_on_air(loading.last_on_air, sets.on_air_now, sets.slideshow_upcoming, wanted,
                     moment.frame_time_ms);
    keep_to(stores.budget_evicted, wanted);
    keep_to(stores.still_sizes, wanted);

    const uint64_t room = evict_under_budget(stores, loading, sets, moment);

    for (const std::string& path : due_full_size_retries(loading.retries, wanted, stores.requested,
                                                         loading.rereads, moment.now)) {
        request(ports, path, true);
    }

    keep_pushed_stills(stores, wanted, moment.now);

    const MissingInputs missing{
        wanted,
        sets.on_air_now,
        sets.slideshow_upcoming,
        sets.prefetch,
        stores.budget_evicted,
        sets.kept_only,
        [&](const std::string& path) { return stores.stills.contains(path); },
        [&](const std::string& path) {
            return std::any_of(loading.uploads.begin(), loading.uploads.end(),
                               [&](const PictureUpload& u) { return u.path == path; });
        },
        [&](const std::string& path) {
            const auto failed = stores.failed_reads.find(path);
            return failed != stores.failed_reads.end() &&
                   failed_read_resting(failed->second.at, failed->second.file_time,
                                       file_time(ports, path), moment.now);
        },
        [&](const std::string& path) { return file_time(ports, path).has_value(); },
        [&](const std::string& path) -> std::optional<uint64_t> {
            const auto size = stores.still_sizes.find(path);
            if (size == stores.still_sizes.end()) {
                return std::nullopt;
            }
            return picture_bytes(size->second.first, size->second.second);
        },
        moment.screenshot};
    MissingPlan plan = plan_missing_pictures(missing, stores.requested, loading.told_early);
    for (const std::string& line : plan.said) {
        say(ports, line);
    }
    for (const MissingAction& action : plan.actions) {
        if (const auto* later = std::get_if<RequestLater>(&action)) {
            request(ports, later->path, true);
        } else if (const auto* now = std::get_if<RequestNow>(&action)) {
            request(ports, now->path, false);
        } else if (const auto* promote = std::get_if<PromoteRead>(&action)) {
            if (ports.promote) {
                ports.promote(promote->path);
            }
        } else if (const auto* finish = std::get_if<FinishUpload>(&action)) {
            finish_picture_upload(card, stores, loading, finish->path, moment.now, ports.say,
                                  ports.trace);
        } else {
            read_on_frame(card, stores, loading, std::get<ReadOnFrame>(action).path, moment,
                          ports);
        }
    }

    for (StillCandidate& candidate : plan.budget_candidates) {
        const auto last = loading.last_on_air.find(candidate.path);
        if (last != loading.last_on_air.end()) {
            candidate.last_on_air = last->second;
        }
    }
    for (const std::string& path : choose_budgeted_reads(std::move(plan.budget_candidates), room)) {
        stores.requested.insert(path);
        request(ports, path, true);
    }

    pour_picture_rows(card, stores, loading, sets.on_air_now, sets.slideshow_upcoming, moment.now,
                      ports.say, ports.trace);

    loading.reads_pending = !stores.requested.empty();
}

}  // namespace tandra::render
