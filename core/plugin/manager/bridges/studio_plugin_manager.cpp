#include "plugin/manager/bridges/studio_plugin_manager.h"

#include <array>
#include <mutex>

#include "plugin/ring/sample_repair.h"
#include "render/sources/plugin_frames/manager_choice.h"

namespace tandra::plugin::manager {

namespace pf = render::plugin_frames;
namespace state = host::state;

StudioPluginManager::StudioPluginManager(std::shared_ptr<Manager> manager)
    : manager_(std::move(manager)) {}

uint64_t StudioPluginManager::ensure_plugin_instance(std::string_view plugin_id,
                                                     std::string_view kind,
                                                     std::string_view instance_key,
                                                     std::string_view values_json) {
    return manager_->ensure_plugin_instance(instance_key, plugin_id, kind, values_json);
}

void StudioPluginManager::set_plugin_instance_shown(uint64_t instance, bool shown) {
    manager_->set_instance_shown(instance, shown);
}

// The host reads what its settings refer to from their values; it is told only of a node that
// is gone.
void StudioPluginManager::add_plugin_node_feed(uint64_t, const PluginNodeFeed&) {}

void StudioPluginManager::drop_plugin_node_feed(uint64_t instance, const PluginNodeFeed& node) {
    manager_->notify_node_removed(instance, node.name);
}

std::optional<pf::InstanceStatus> StudioPluginManager::instance_status(uint64_t instance) {
    auto status = manager_->instance_status(instance);
    if (!status) {
        return std::nullopt;
    }
    pf::InstanceStatus out;
    out.state = std::visit(
        [](const auto& s) -> pf::InstanceState {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, state::Starting>) {
                return pf::InstanceStarting{};
            } else if constexpr (std::is_same_v<S, state::Running>) {
                return pf::InstanceRunning{};
            } else if constexpr (std::is_same_v<S, state::Restarting>) {
                return pf::InstanceStopped{s.why, s.in_ms};
            } else if constexpr (std::is_same_v<S, state::Disabled>) {
                return pf::InstanceOff{s.why};
            } else {
                return pf::InstanceNotInstalled{s.why};
            }
        },
        status->phase);
    out.message = status->status_text;
    if (status->size) {
        out.frame_size = pf::FrameSize{status->size->first, status->size->second};
    }
    out.epoch = status->epoch;
    return out;
}

std::optional<uint32_t> StudioPluginManager::host_transports(uint64_t instance) {
    return manager_->host_transports(instance);
}

bool StudioPluginManager::instance_known(uint64_t instance) {
    return manager_->instance_known(instance);
}

void StudioPluginManager::offer_slots(uint64_t instance, const pf::PluginSlots& slots) {
    FrameSlotSet set;
    set.serial = slots.generation;
    set.width = slots.width;
    set.height = slots.height;
    set.transport = static_cast<uint8_t>(slots.kind);
    for (const pf::SlotDescription& slot : slots.slots) {
        set.slots.push_back(protocol::FrameSlot{slot.offset, slot.row_stride, 0, 0});
    }
    for (const UniqueFd& handle : slots.handles) {
        auto copy = duplicate_descriptor(handle.get());
        if (!copy) {
            return;  // the host is not told of slots it couldn't reach
        }
        set.handles.push_back(std::move(*copy));
    }
    manager_->give_frame_slots(instance, std::move(set));
}

std::vector<pf::FrameNotice> StudioPluginManager::take_frame_notices(uint64_t instance) {
    std::vector<pf::FrameNotice> out;
    for (DeliveredFrame& frame : manager_->take_delivered_frames(instance)) {
        pf::FrameNotice notice;
        notice.slot = frame.slot;
        notice.generation = frame.serial;
        notice.fence_value = frame.fence;
        notice.request_id = frame.frame;
        notice.started_ns = static_cast<uint64_t>(frame.requested_at.count());
        notice.finished_ns = static_cast<uint64_t>(frame.received_at.count());
        notice.timing = frame.render_us;
        notice.text = std::move(frame.error);
        out.push_back(std::move(notice));
    }
    return out;
}

void StudioPluginManager::note_frame_taken(uint64_t instance, pf::FrameLatency latency,
                                           uint32_t timing) {
    std::optional<std::chrono::nanoseconds> ready;
    if (latency.nanoseconds < 1'000'000'000) {
        ready =
            std::chrono::seconds(latency.seconds) + std::chrono::nanoseconds(latency.nanoseconds);
    }
    manager_->record_frame_timing(instance, ready, timing);
}

void StudioPluginManager::note_late_request(uint64_t instance) {
    manager_->count_late_frame(instance);
}

std::optional<uint64_t> StudioPluginManager::request_pending(uint64_t instance) {
    auto pending = manager_->pending_frame_request(instance);
    if (!pending) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(pending->second.count());
}

bool StudioPluginManager::send_render_request(uint64_t instance, const pf::RenderRequest& request) {
    return manager_->request_frame(
        instance, FrameRequest{request.id, request.now_ns, request.deadline_ns, request.dt,
                               request.rate, request.slot});
}

bool StudioPluginManager::take_sound(uint64_t instance, std::vector<float>& buffer) {
    return manager_->read_instance_audio(instance, buffer) > 0;
}

void StudioPluginManager::tell_transports(uint32_t capabilities, std::span<const uint8_t> luid) {
    manager_->set_transports(capabilities, std::vector<uint8_t>(luid.begin(), luid.end()));
}

void StudioPluginManager::remove_instance(std::string_view name) {
    manager_->destroy_instance(name);
}

uint64_t StudioPluginManager::make_instance(std::string_view name, std::string_view plugin,
                                            std::string_view kind, std::string_view settings) {
    return manager_->ensure_plugin_instance(name, plugin, kind, settings);
}

std::optional<SplitInstanceRings> StudioPluginManager::instance_rings(uint64_t handle) {
    auto rings = manager_->audio_filter_rings(handle);
    if (!rings) {
        return std::nullopt;
    }
    // The output reader's address tells one ring set from the next.
    return SplitInstanceRings{reinterpret_cast<std::uintptr_t>(rings->output.get()), rings->buses};
}

std::optional<SplitInstanceInfo> StudioPluginManager::instance_info(uint64_t handle) {
    auto layout = manager_->instance_filter_layout(handle);
    if (!layout) {
        return std::nullopt;
    }
    return SplitInstanceInfo{layout->flags, static_cast<int64_t>(layout->latency_ns)};
}

std::unique_ptr<audio::Splitter> StudioPluginManager::open_exchange(uint64_t handle) {
    auto rings = manager_->audio_filter_rings(handle);
    if (!rings) {
        return nullptr;
    }
    return ring_splitter(std::move(*rings));
}

namespace {

class RingSplitter final : public audio::Splitter {
  public:
    explicit RingSplitter(FilterRings rings) : rings_(std::move(rings)) {}

    void feed(std::span<const float, audio::block_samples> block, std::chrono::nanoseconds time,
              uint64_t) override {
        const uint64_t position =
            ring::read_ring_header(rings_.input->memory.bytes()).frames_written;
        fed_[next_ % fed_.size()] = Fed{time, position, true};
        ++next_;
        ring::write_ring(*rings_.input, block, static_cast<uint64_t>(time.count()));
    }

    bool stems_at(std::chrono::nanoseconds time, std::span<audio::Block> stems) override {
        // The period fed at that time, or the nearest within half a period of it.
        const Fed* fed = nullptr;
        std::chrono::nanoseconds nearest = std::chrono::milliseconds(5);
        for (const Fed& f : fed_) {
            const std::chrono::nanoseconds off = f.time > time ? f.time - time : time - f.time;
            if (f.used && off < nearest) {
                fed = &f;
                nearest = off;
            }
        }
        if (fed == nullptr) {
            return false;
        }
        std::unique_lock lock(rings_.output->lock, std::try_to_lock);
        if (!lock.owns_lock()) {
            return false;
        }
        const size_t channels = std::min<size_t>(rings_.output->reader.channels, planar_.size());
        std::array<std::span<float>, 8> spans;
        for (size_t c = 0; c < channels; ++c) {
            spans[c] = planar_[c];
        }
        if (!ring::read_ring_exact(rings_.output->reader, fed->position,
                                   std::span<const std::span<float>>(spans.data(), channels))) {
            return false;
        }
        for (size_t c = 0; c < channels; ++c) {
            ring::repair_plugin_samples(planar_[c], rings_.output->repairs);
        }
        for (size_t s = 0; s < stems.size(); ++s) {
            for (size_t i = 0; i < audio::period_frames; ++i) {
                const size_t left = 2 * s;
                stems[s][2 * i] = left < channels ? planar_[left][i] : 0.0f;
                stems[s][2 * i + 1] = left + 1 < channels ? planar_[left + 1][i] : 0.0f;
            }
        }
        return true;
    }

  private:
    struct Fed {
        std::chrono::nanoseconds time{};
        uint64_t position = 0;
        bool used = false;
    };
    FilterRings rings_;
    std::array<Fed, 64> fed_{};
    uint64_t next_ = 0;
    std::array<std::array<float, audio::period_frames>, 8> planar_{};
};

}  // namespace

std::unique_ptr<audio::Splitter> ring_splitter(FilterRings rings) {
    return std::make_unique<RingSplitter>(std::move(rings));
}

std::shared_ptr<StudioPluginManager> install_studio_plugin_manager(
    std::shared_ptr<Manager> manager) {
    auto studio = std::make_shared<StudioPluginManager>(std::move(manager));
    pf::install_process_plugin_manager(studio);
    return studio;
}

}  // namespace tandra::plugin::manager
