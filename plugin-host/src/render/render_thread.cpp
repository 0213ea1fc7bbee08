#include "render/render_thread.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "instance/instances.h"
#include "load/status.h"
#include "plugin/shared/shared_memory.h"
#include "render/frame_services.h"
#include "windows/windows.h"

namespace tandra::plugin_host {

namespace {

using namespace plugin::protocol;

struct SlotSet {
    plugin::SharedMemory memory;
    std::vector<FrameSlot> entries;
    uint32_t generation = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PreviewTarget {
    uint64_t owner = 0;
    std::string window;
    std::string key;
};

Result<SlotSet> open_memory_slots(render::Slots& request) {
    const FrameSlots& given = request.slots;
    if (given.slots.empty() || given.slots.size() > 4 || given.width == 0 || given.height == 0) {
        return fail("Studio's slots are empty or too many");
    }
    switch (given.transport) {
        case 0: break;
        case 1: return fail("this host can't take frames by IOSurface");
        case 2: return fail("this host has no D3D12 device");
        default: return fail("this host can't take frames by dmabuf + sync_file");
    }
    uint64_t needed = 0;
    for (const FrameSlot& slot : given.slots) {
        uint64_t rows = 0;
        uint64_t end = 0;
        if (__builtin_mul_overflow(slot.b, uint64_t{given.height}, &rows) ||
            __builtin_add_overflow(slot.a, rows, &end)) {
            return fail("a slot doesn't fit its shared memory");
        }
        needed = std::max(needed, end);
    }
    if (!request.memory) {
        return fail("the slots came without their shared memory");
    }
    auto mapped = plugin::map_shared_memory(request.memory.release(), needed);
    if (!mapped) {
        return std::unexpected(mapped.error());
    }
    return SlotSet{std::move(*mapped), given.slots, given.generation, given.width, given.height};
}

Result<void> write_slot_pixels(SlotSet& set, uint8_t slot, const uint8_t* pixels, size_t,
                               uint32_t stride) {
    if (slot >= set.entries.size()) {
        return fail("no such slot");
    }
    const FrameSlot& entry = set.entries[slot];
    const uint64_t row = uint64_t{set.width} * 4;
    uint64_t end = 0;
    if (entry.b < row || __builtin_mul_overflow(entry.b, uint64_t{set.height - 1}, &end) ||
        __builtin_add_overflow(end, entry.a + row, &end) || entry.a + row < entry.a ||
        set.memory.size() < end) {
        return fail("a slot doesn't fit its shared memory");
    }
    for (uint32_t r = 0; r < set.height; ++r) {
        std::memcpy(set.memory.data() + entry.a + uint64_t{r} * entry.b,
                    pixels + uint64_t{r} * stride, row);
    }
    return {};
}

class Renderer {
  public:
    explicit Renderer(Outgoing outgoing) : outgoing_(std::move(outgoing)) {}

    void handle(RenderRequest& request) {
        std::visit([&](auto& r) { take(r); }, request);
    }

  private:
    void send(PluginMessage message) { (void)outgoing_.send(std::move(message)); }

    void take(render::Slots& request) {
        const uint64_t target = request.slots.instance;
        auto opened = open_memory_slots(request);
        if (!opened) {
            outputs_.erase(target);
            send(InstanceError{target, "its picture can't be shared with Studio: " +
                                           opened.error().message});
            return;
        }
        outputs_.insert_or_assign(target, std::move(*opened));
    }

    void take(render::Forget& request) {
        const uint64_t id = request.instance;
        for (auto it = previews_.begin(); it != previews_.end();) {
            if (it->first == id || it->second.owner == id) {
                outputs_.erase(it->first);
                it = previews_.erase(it);
            } else {
                ++it;
            }
        }
        outputs_.erase(id);
    }

    void take(render::Preview& request) {
        if (previews_.size() >= 8 || previews_.contains(request.target)) {
            return;
        }
        previews_.emplace(request.target,
                          PreviewTarget{request.owner, request.window, request.key});
    }

    void take(render::Frame& request) {
        const RenderFrame& f = request.frame;
        auto failed = [&](std::string why) {
            send(FrameFailed{f.instance, f.request, f.slot, f.generation, std::move(why)});
        };
        const PreviewTarget* preview = nullptr;
        if (auto found = previews_.find(f.instance); found != previews_.end()) {
            preview = &found->second;
        }
        InstanceRef instance = instances().find(preview ? preview->owner : f.instance);
        if (!instance) {
            return failed("no such instance");
        }
        auto set = outputs_.find(f.instance);
        if (set == outputs_.end() || set->second.generation != f.generation) {
            return failed(fmt::format("its slots for generation {} aren't set up", f.generation));
        }
        SlotSet& slots = set->second;
        if (f.slot >= slots.entries.size()) {
            return failed("no such slot");
        }
        const uint64_t start = monotonic_ns();
        std::optional<std::string> result;
        {
            std::lock_guard call(instance->call_lock);
            result = draw(*instance, preview, slots, f);
        }
        const uint64_t now = monotonic_ns();
        const uint64_t micros = now > start ? (now - start) / 1000 : 0;
        if (result) {
            return failed(std::move(*result));
        }
        send(FrameDone{f.instance, f.request, f.slot, f.generation, 0,
                       static_cast<uint32_t>(std::min<uint64_t>(micros, UINT32_MAX)), false});
    }

    // Under the call lock: the frame's failure text, or nothing when the slot holds the picture.
    std::optional<std::string> draw(Instance& instance, const PreviewTarget* preview,
                                    SlotSet& slots, const RenderFrame& f) {
        if (instance.destroyed.load()) {
            return "the instance is gone";
        }
        void* user_data = instance.user_data.load();
        std::optional<std::string> pending;
        if (preview == nullptr && instance.slots.tick != nullptr) {
            int32_t status = 0;
            {
                PluginCall watched(CallThread::render);
                status = instance.slots.tick(user_data, f.delta);
            }
            if (status != 0) {
                pending = status_text("tick() returned ", status);
            }
        }
        if ((instance.flags & TANDRA_SOURCE_VIDEO) == 0) {
            return pending ? *pending : std::string("this source has no video");
        }
        TandraFrameInfo info{sizeof(TandraFrameInfo), f.request, f.time_ns, f.deadline_ns, f.rate};
        TandraFrame frame;
        frame.width = slots.width;
        frame.height = slots.height;
        frame.writer = [&](const uint8_t* pixels, size_t length, uint32_t stride) {
            return write_slot_pixels(slots, f.slot, pixels, length, stride);
        };
        int32_t status = 0;
        if (preview != nullptr) {
            if (!find_open_window(preview->owner, preview->window)) {
                status = TANDRA_STATUS_NOT_FOUND;
            } else if (instance.slots.render_preview == nullptr) {
                status = TANDRA_STATUS_UNSUPPORTED;
            } else {
                const TandraStr window{preview->window.data(), preview->window.size()};
                const TandraStr key{preview->key.data(), preview->key.size()};
                PluginCall watched(CallThread::render);
                status = instance.slots.render_preview(user_data, &window, &key, &info, &frame);
            }
        } else {
            PluginCall watched(CallThread::render);
            status = instance.slots.render(user_data, &info, &frame);
        }
        if (pending) {
            return pending;
        }
        if (status != 0) {
            return frame.error ? *frame.error : status_text("render() returned ", status);
        }
        if (frame.written) {
            return std::nullopt;
        }
        return "render() drew nothing (call texture_write, or draw on the GPU and call "
               "texture_gpu_done)";
    }

    Outgoing outgoing_;
    std::unordered_map<uint64_t, SlotSet> outputs_;
    std::unordered_map<uint64_t, PreviewTarget> previews_;
};

}  // namespace

void render_thread(Receiver<RenderRequest> requests, Outgoing outgoing) {
    Renderer renderer(std::move(outgoing));
    while (true) {
        auto request = requests.recv();
        if (!request) {
            return;
        }
        renderer.handle(*request);
    }
}

}  // namespace tandra::plugin_host
