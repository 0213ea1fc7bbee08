#include "output/projectors/projector_registry.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "base/unicode.h"
#include "output/projectors/pixel_bytes.h"
#include "json/value.h"
#include "json/write.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

std::atomic<uint32_t>& id_counter() {
    static std::atomic<uint32_t> counter{1};
    return counter;
}

void add_sample(TimingStat& stat, uint64_t us) {
    ++stat.samples;
    stat.sum_us += us;
    stat.max_us = std::max(stat.max_us, us);
}

// Counts the age at `now` of the source picture that arrived at `arrival`, once: a picture no
// newer than the last one counted adds nothing, and one stamped later than `now` counts as 0.
void count_picture_age(TimingStat& stat, PictureArrival& mark, const PictureArrival& arrival,
                       std::chrono::steady_clock::time_point now) {
    if (!arrival || (mark && *arrival <= *mark)) {
        return;
    }
    mark = arrival;
    const int64_t age =
        std::chrono::duration_cast<std::chrono::microseconds>(now - *arrival).count();
    add_sample(stat, static_cast<uint64_t>(std::max<int64_t>(age, 0)));
}

bool shown_source(const ProjectorEntry& entry) {
    return entry.kind == ProjectorKind::source && !entry.gone && entry.wanted_width != 0 &&
           entry.wanted_height != 0;
}

// A picture the pump drew for a source projector is its last source picture and one sample of
// the pump's statistics.
void note_source_picture(ProjectorEntry& entry, const ProjectorDrawn& drawn,
                         std::chrono::steady_clock::time_point now) {
    if (drawn.source_picture) {
        entry.last_source_picture = drawn.source_picture;
        count_picture_age(entry.latency, entry.pump_mark, drawn.arrival, now);
    }
}

json::Value timing_json(const TimingStat& stat) {
    json::Object out;
    out.emplace("frames", stat.samples);
    out.emplace("max_ms", static_cast<double>(stat.max_us) / 1000.0);
    out.emplace("mean_ms", stat.samples == 0
                               ? json::Value()
                               : json::Value(static_cast<double>(stat.sum_us) /
                                             static_cast<double>(stat.samples) / 1000.0));
    return json::Value(std::move(out));
}

}  // namespace

SurfaceLayout centred_layout(uint32_t width, uint32_t height, uint32_t content_width,
                             uint32_t content_height) {
    SurfaceLayout layout;
    layout.surface_width = std::max<uint32_t>(width, 1);
    layout.surface_height = std::max<uint32_t>(height, 1);
    layout.content_width = content_width;
    layout.content_height = content_height;
    layout.offset_x = (int64_t{layout.surface_width} - int64_t{content_width}) / 2;
    layout.offset_y = (int64_t{layout.surface_height} - int64_t{content_height}) / 2;
    return layout;
}

std::optional<std::optional<Uuid>> projector_target(const ModelState& state, int32_t kind,
                                                    const char* target) {
    if (kind == 0 || kind == 1) {
        return std::optional<Uuid>{};
    }
    if ((kind != 2 && kind != 3) || target == nullptr || !is_valid_utf8(target)) {
        return std::nullopt;
    }
    std::optional<Uuid> id = parse_uuid_opt(target);
    if (!id) {
        return std::nullopt;
    }
    if (kind == 2) {
        return state.scenes.contains(*id) ? std::optional<std::optional<Uuid>>(id) : std::nullopt;
    }
    const Shared<Source>* source = state.sources.find(*id);
    if (source == nullptr || !source_kind_is_live((*source)->type_id)) {
        return std::nullopt;
    }
    return std::optional<std::optional<Uuid>>(id);
}

uint32_t ProjectorRegistry::open(ProjectorKind kind, std::optional<Uuid> target,
                                 ProjectorCallback callback, void* context) {
    const uint32_t id = id_counter().fetch_add(1);
    ProjectorEntry entry;
    entry.id = id;
    entry.kind = kind;
    entry.target = target.value_or(Uuid{});
    entry.callback = callback;
    entry.callback_context = context;
    std::lock_guard lock(projectors_);
    entries_.insert_or_assign(id, std::move(entry));
    return id;
}

std::optional<ResizeOutcome> ProjectorRegistry::resize(uint32_t id, uint32_t width,
                                                       uint32_t height) {
    std::lock_guard lock(projectors_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    ProjectorEntry& entry = it->second;
    // The content shown until a picture is made for the new size: the last one, or while none
    // was made for the size before, the pending size (nothing when there is none).
    std::pair<uint32_t, uint32_t> content{entry.rendered_width, entry.rendered_height};
    if (entry.state == 2) {
        content = entry.pending_size.value_or(std::pair<uint32_t, uint32_t>{0, 0});
    }
    ResizeOutcome outcome;
    outcome.layout = centred_layout(width, height, content.first, content.second);
    entry.layout = outcome.layout;
    if (width != entry.wanted_width || height != entry.wanted_height) {
        entry.wanted_width = width;
        entry.wanted_height = height;
        entry.state = 2;
        entry.pending_size.reset();
        entry.last_source_picture.reset();
    }
    outcome.start_pump = width != 0 && height != 0 && entry.kind == ProjectorKind::source;
    return outcome;
}

int32_t ProjectorRegistry::frame(uint32_t id, uint8_t* buffer, uint64_t capacity, uint32_t* width,
                                 uint32_t* height, uint64_t* frames) {
    std::lock_guard lock(projectors_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return -1;
    }
    const ProjectorEntry& entry = it->second;
    if (entry.gone) {
        return 2;
    }
    if (!entry.pixels) {
        return 1;
    }
    if (width != nullptr)
        *width = entry.picture_width;
    if (height != nullptr)
        *height = entry.picture_height;
    if (frames != nullptr)
        *frames = entry.frames;
    if (buffer == nullptr || capacity < entry.pixels->size()) {
        return 1;
    }
    std::memcpy(buffer, entry.pixels->data(), entry.pixels->size());
    return 0;
}

std::string ProjectorRegistry::stats(uint32_t id) {
    json::Object out;
    {
        std::lock_guard lock(projectors_);
        auto it = entries_.find(id);
        if (it == entries_.end()) {
            return "null";
        }
        out.emplace("frames", it->second.frames);
        out.emplace("gone", it->second.gone);
        out.emplace("latency", timing_json(it->second.latency));
        out.emplace("main_preview", timing_json(it->second.main_preview));
    }
    return json::to_compact_text(json::Value(std::move(out)));
}

void ProjectorRegistry::close(uint32_t id) {
    {
        std::lock_guard lock(projectors_);
        if (entries_.erase(id) == 0) {
            return;
        }
    }
    // A delivery that listed this projector before it went is still calling back: wait for it.
    std::lock_guard wait(delivery_);
}

bool ProjectorRegistry::store_picture(uint32_t id, uint32_t width, uint32_t height,
                                      std::vector<uint8_t> pixels, uint64_t time,
                                      std::optional<std::pair<uint32_t, uint32_t>> drawn_for,
                                      ProjectorDrawn drawn) {
    std::optional<uint64_t> bytes = pixel_bytes(width, height);
    if (!bytes || *bytes != pixels.size()) {
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(projectors_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return false;
    }
    ProjectorEntry& entry = it->second;
    if (drawn_for && *drawn_for != std::pair{entry.wanted_width, entry.wanted_height}) {
        return false;
    }
    entry.pixels = std::move(pixels);
    entry.picture_width = width;
    entry.picture_height = height;
    entry.rendered_width = width;
    entry.rendered_height = height;
    entry.layout = centred_layout(entry.wanted_width, entry.wanted_height, width, height);
    entry.picture_time = time;
    entry.state = drawn.state;
    entry.drawn_revision = drawn.revision;
    entry.drawn_scene = drawn.scene;
    ++entry.frames;
    note_source_picture(entry, drawn, now);
    return true;
}

bool ProjectorRegistry::note_presented(uint32_t id, uint32_t width, uint32_t height,
                                       std::pair<uint32_t, uint32_t> drawn_for,
                                       ProjectorDrawn drawn) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(projectors_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return false;
    }
    ProjectorEntry& entry = it->second;
    if (drawn_for != std::pair{entry.wanted_width, entry.wanted_height}) {
        return false;
    }
    entry.pixels.reset();
    entry.rendered_width = width;
    entry.rendered_height = height;
    entry.layout = centred_layout(entry.wanted_width, entry.wanted_height, width, height);
    entry.state = drawn.state;
    entry.drawn_revision = drawn.revision;
    entry.drawn_scene = drawn.scene;
    ++entry.frames;
    entry.delivered_frames = entry.frames;  // nothing for the window to pull
    note_source_picture(entry, drawn, now);
    return true;
}

std::vector<ProjectorWork> ProjectorRegistry::work() {
    std::vector<ProjectorWork> out;
    {
        std::lock_guard lock(projectors_);
        for (const auto& [id, entry] : entries_) {
            out.push_back({id, entry.kind, entry.target, entry.wanted_width, entry.wanted_height,
                           entry.layout, entry.gone});
        }
    }
    std::ranges::sort(out, {}, &ProjectorWork::id);
    return out;
}

ProjectorTickPlan ProjectorRegistry::plan(const ModelState& state, bool force) {
    uint32_t canvas_width = 1920;
    uint32_t canvas_height = 1080;
    if (const Canvas* canvas = main_canvas(state);
        canvas != nullptr && canvas->resolution.width != 0 && canvas->resolution.height != 0) {
        canvas_width = canvas->resolution.width;
        canvas_height = canvas->resolution.height;
    }
    const std::optional<Uuid> preview_scene =
        preview_is_scene(state) ? state.preview : std::nullopt;
    ProjectorTickPlan plan;
    std::lock_guard lock(projectors_);
    for (auto& [id, entry] : entries_) {
        if (entry.kind == ProjectorKind::scene && !state.scenes.contains(entry.target)) {
            entry.gone = true;
        }
        if (entry.kind == ProjectorKind::source && state.sources.find(entry.target) == nullptr) {
            entry.gone = true;
        }
        if (entry.gone || entry.wanted_width == 0 || entry.wanted_height == 0) {
            continue;
        }
        const ProjectorWork work{
            id,           entry.kind, entry.target, entry.wanted_width, entry.wanted_height,
            entry.layout, false};
        if (entry.kind == ProjectorKind::source) {
            plan.sources.push_back({work, {entry.wanted_width, entry.wanted_height}});
            continue;
        }
        const FittedSize fitted =
            projector_fit(canvas_width, canvas_height, entry.wanted_width, entry.wanted_height);
        const bool same_size =
            entry.rendered_width == fitted.width && entry.rendered_height == fitted.height;
        const bool same_revision = entry.drawn_revision == state.rev;
        const std::optional<Uuid> own_scene = entry.kind == ProjectorKind::scene
                                                  ? std::optional(entry.target)
                                              : entry.kind == ProjectorKind::preview ? preview_scene
                                                                                     : std::nullopt;
        if (own_scene) {
            if (force || entry.state != 1 || !same_size || !same_revision ||
                entry.drawn_scene != *own_scene) {
                plan.scene_renders.push_back({work, fitted});
            }
            continue;
        }
        // A preview projector last drawn as the preview's scene counts as changed.
        plan.canvas_presents_changed = plan.canvas_presents_changed || force || entry.state != 0 ||
                                       !same_size || !same_revision;
        plan.canvas_presents.push_back({work, fitted});
    }
    const auto by_id = [](const PlannedProjector& p) { return p.work.id; };
    std::ranges::sort(plan.canvas_presents, {}, by_id);
    std::ranges::sort(plan.scene_renders, {}, by_id);
    std::ranges::sort(plan.sources, {}, by_id);
    return plan;
}

void ProjectorRegistry::forget_surface(uint32_t id) {
    std::lock_guard lock(projectors_);
    if (auto it = entries_.find(id); it != entries_.end()) {
        it->second.state = 2;
        it->second.pixels.reset();
        it->second.last_source_picture.reset();
    }
}

void ProjectorRegistry::deliver() {
    struct Call {
        ProjectorCallback callback;
        void* context;
        uint32_t id;
    };
    std::lock_guard delivering(delivery_);
    std::vector<Call> calls;
    {
        std::lock_guard lock(projectors_);
        for (auto& [id, entry] : entries_) {
            if (entry.frames == entry.delivered_frames || !entry.pixels) {
                continue;
            }
            entry.delivered_frames = entry.frames;
            if (entry.callback != nullptr) {
                calls.push_back({entry.callback, entry.callback_context, id});
            }
        }
    }
    for (const Call& call : calls) {
        call.callback(call.context, call.id);
    }
}

std::vector<SourceProjectorRequest> ProjectorRegistry::source_requests() {
    std::vector<SourceProjectorRequest> requests;
    {
        std::lock_guard lock(projectors_);
        for (const auto& [id, entry] : entries_) {
            if (shown_source(entry)) {
                requests.push_back({id, entry.target, entry.wanted_width, entry.wanted_height,
                                    entry.last_source_picture});
            }
        }
    }
    std::ranges::sort(requests, {}, &SourceProjectorRequest::id);
    return requests;
}

bool ProjectorRegistry::has_source_work() {
    std::lock_guard lock(projectors_);
    return std::ranges::any_of(entries_,
                               [](const auto& kept) { return shown_source(kept.second); });
}

void ProjectorRegistry::note_main_preview_latency(
    const std::function<PictureArrival(const Uuid&)>& arrival,
    std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(projectors_);
    for (auto& [id, entry] : entries_) {
        if (entry.kind == ProjectorKind::source) {
            count_picture_age(entry.main_preview, entry.main_preview_mark, arrival(entry.target),
                              now);
        }
    }
}

void ProjectorRegistry::mark_gone(uint32_t id) {
    std::lock_guard lock(projectors_);
    if (auto it = entries_.find(id); it != entries_.end()) {
        it->second.gone = true;
    }
}

std::optional<ProjectorEntry> ProjectorRegistry::entry(uint32_t id) {
    std::lock_guard lock(projectors_);
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace tandra
