#include "render/frame/source_pass/update_sources.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "render/frame/source_pass/playlist_order.h"

namespace tandra::render {

namespace {

template <typename Map>
void keep_existing(Map& map, const SourceIds& existing) {
    std::erase_if(map, [&](const auto& entry) { return !existing.contains(entry.first); });
}

void say(const SourcePassServices& services, std::string_view line) {
    if (services.log) {
        services.log(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

MediaEvents take_media_events(SourcePassState& state) {
    MediaEvents events;
    if (!state.media_commands) {
        return events;
    }
    while (true) {
        auto received = state.media_commands->try_recv();
        if (!received) {
            break;  // empty, or no sender left
        }
        events[received->source].push_back(received->command);
    }
    return events;
}

void reopen_changed_media(SourcePassState& state, const SourcePassInput& input,
                          const SourcePassServices& services) {
    std::unordered_set<std::string> changed;
    changed.swap(state.changed_files);
    if (changed.empty()) {
        return;
    }
    for (const PassSource& source : input.sources) {
        const auto found = state.runtimes.find(source.id);
        if (found == state.runtimes.end() || !found->second.media ||
            !found->second.media->player) {
            continue;
        }
        const MediaPlaylist& list = found->second.media->playlist;
        const uint64_t n = list.paths.size();
        const std::optional<uint32_t> item =
            playlist_index(n, list.counter, list.loop || n == 1, list.shuffle, list.seed);
        if (!item || !changed.contains(list.paths[*item])) {
            continue;
        }
        say(services, fmt::format("media: \"{}\" changed on disk: opening it again from its start",
                                  source.name));
        if (services.reopen_media_item) {
            services.reopen_media_item(source, found->second, *item);
        }
    }
}

}  // namespace

int64_t unix_ms_from_file_time(uint64_t ticks) {
    constexpr uint64_t unix_epoch = 116444736000000000ull;
    if (ticks < unix_epoch) {
        return 0;
    }
    const uint64_t since = ticks - unix_epoch;
    return static_cast<int64_t>(since / 10000000 * 1000 + since % 10000000 / 10000);
}

void update_sources_for_frame(SourcePassState& state, LiveRecords& live,
                              const SourcePassInput& input, const SourcePassServices& services,
                              const Uuid& walk_context, int64_t now_ms, bool for_stinger) {
    const auto clock = [&] {
        return services.clock ? services.clock() : StatsClock::now();
    };
    state.frame_counter += 1;
    SourceIds existing;
    std::vector<Uuid> all_ids;
    all_ids.reserve(input.sources.size());
    for (const PassSource& source : input.sources) {
        existing.insert(source.id);
        all_ids.push_back(source.id);
    }

    // Dropping a runtime releases its receivers, captures, pages and players.
    keep_existing(state.runtimes, existing);
    keep_existing(live, existing);
    keep_existing(state.shown_until, existing);
    keep_existing(state.camera_demand, existing);
    keep_existing(state.source_view_times, existing);
    keep_existing(state.capture_requests, existing);

    FrameSourceSets sets;
    if (services.find_visible_sources) {
        VisibleSourceSets visible = services.find_visible_sources(walk_context, now_ms);
        sets.program = std::move(visible.program);
        for (const Uuid& id : visible.other_views) {
            if (!sets.program.contains(id)) {
                sets.other_views.insert(id);
            }
        }
    }
    state.program_list.assign(sets.program.begin(), sets.program.end());
    std::sort(state.program_list.begin(), state.program_list.end());
    if (for_stinger) {
        if (!state.extra_views.empty()) {
            if (services.capture_frame_now) {
                sets.transition = services.capture_frame_now(walk_context);
            }
        } else {
            sets.transition = sets.program;
            sets.transition.insert(sets.other_views.begin(), sets.other_views.end());
        }
    }
    if (services.prepare_clip_walls) {
        SourceIds drawn = sets.program;
        drawn.insert(sets.other_views.begin(), sets.other_views.end());
        drawn.insert(sets.transition.begin(), sets.transition.end());
        services.prepare_clip_walls(drawn, now_ms);
    }

    sets.referenced = referenced_sources(
        state.externally_shown,
        services.referenced_source_lists ? services.referenced_source_lists()
                                         : std::vector<ReferencedList>{},
        sets.program, input.scene_ids, services.expand_scene_ids);
    sets.kept_live = kept_live_sources(state.kept_live, state.keep_all_live, all_ids);

    const MediaEvents media_events = take_media_events(state);
    if (services.prune_media_registry) {
        services.prune_media_registry(existing);
    }
    reopen_changed_media(state, input, services);

    if (services.used_source_ids) {
        sets.used = services.used_source_ids();
    }
    sets.used.insert(sets.kept_live.begin(), sets.kept_live.end());

    const SourceIds sharing =
        services.camera_ownership ? services.camera_ownership(sets, state) : SourceIds{};

    std::vector<const PassSource*> order;
    order.reserve(input.sources.size());
    for (const PassSource& source : input.sources) {
        order.push_back(&source);
    }
    std::sort(order.begin(), order.end(),
              [](const PassSource* a, const PassSource* b) { return a->id < b->id; });

    for (const PassSource* source : order) {
        const Uuid& id = source->id;
        if (!source_kind_is_live(source->type_id) ||
            (!sets.used.contains(id) && !sets.referenced.contains(id))) {
            if (services.release_device_session) {
                services.release_device_session(id);
            }
            state.runtimes.erase(id);
            live.erase(id);
            continue;
        }
        const StatsClock::time_point started = clock();
        // Out of the map while its step runs, and back without a new allocation.
        auto node = state.runtimes.extract(id);
        if (node.empty()) {
            node = state.runtimes.extract(state.runtimes.try_emplace(id).first);
        }
        SourceRuntime& runtime = node.mapped();
        LiveRecord& record = live[id];
        SourceStepCall call{source_step_for(source->type_id, state.excluded.contains(id),
                                            sharing.contains(id)),
                            *source,
                            runtime,
                            record,
                            sets,
                            media_events,
                            state,
                            now_ms};
        if (services.run_kind_step) {
            services.run_kind_step(call);
        }
        record.alpha_mode = picture_alpha_mode(runtime.no_alpha, source->alpha, source->type_id);
        if (!record.picture) {
            runtime.shared_frame.reset();
        }
        state.runtimes.insert(std::move(node));
        add_labelled_time(state.stats, "live", source->name, started, clock());
    }
}

}  // namespace tandra::render
