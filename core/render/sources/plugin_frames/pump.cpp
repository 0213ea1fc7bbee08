#include "render/sources/plugin_frames/pump.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "render/card/transport/transport_choice.h"
#include "render/sources/plugin_frames/notice_intake.h"
#include "render/sources/plugin_frames/placeholder.h"
#include "render/sources/plugin_frames/status_text.h"

namespace tandra::render::plugin_frames {
namespace {

bool slots_reusable(const PluginLink& link, FrameSize size, const InstanceStatus& status,
                    const TransportOffer& offer) {
    return link.slots && link.slots->width == size.width && link.slots->height == size.height &&
           link.slots->epoch == status.epoch && link.slots->made_for == offer.token;
}

// A new slot set when the old one can't be kept; false (with the placeholder shown) when no
// slot set can be had.
bool keep_slots(const PumpInput& input, const InstanceStatus& status, FrameSize size,
                PluginLink& link, PluginPicture& picture) {
    if (slots_reusable(link, size, status, input.offer)) {
        return true;
    }
    const FrameTransport kind =
        choose_transport(input.manager.host_transports(input.instance), input.offer.flags);
    auto made = make_plugin_slots(kind, size, input.max_texture_dimension);
    if (!made && kind != FrameTransport::shared_memory) {
        std::fputs(fmt::format("tandra-render: plugin frames for {} go through shared memory: {}\n",
                               input.plugin_id, made.error().message)
                       .c_str(),
                   stderr);
        made = make_plugin_slots(FrameTransport::shared_memory, size, input.max_texture_dimension);
    }
    if (!made) {
        show_plugin_status(link, picture, size, input.max_texture_dimension,
                           fmt::format("Its frames can't be shared: {}", made.error().message));
        return false;
    }
    ++link.generation;
    made->generation = link.generation;
    made->epoch = status.epoch;
    made->made_for = input.offer.token;
    input.manager.offer_slots(input.instance, *made);
    link.slots = std::move(*made);  // the old slots' memory and descriptors go here
    link.outstanding.reset();
    link.pending.clear();
    link.in_flight = {};
    return true;
}

void show_frame(const PumpInput& input, const FrameNotice& notice, PluginLink& link,
                PluginPicture& picture) {
    const PluginSlots& slots = *link.slots;
    const uint64_t slot_bytes = uint64_t{slots.width} * slots.height * 4;
    // A mapping shorter than the slot is skipped for this frame.
    if ((uint64_t{notice.slot} + 1) * slot_bytes > slots.memory.size()) {
        return;
    }
    const SlotDescription& slot = slots.slots[notice.slot];
    auto shown = picture.show(FrameSize{slots.width, slots.height},
                              slots.memory.bytes().subspan(slot.offset, slot_bytes),
                              slot.row_stride);
    if (!shown) {
        std::fputs(fmt::format("tandra-render: a frame of {} can't be shown: {}\n",
                               input.plugin_id, shown.error().message)
                       .c_str(),
                   stderr);
        return;
    }
    input.manager.note_frame_taken(input.instance, delivery_latency(notice, input.now_ns),
                                   notice.timing);
}

void pace(const PumpInput& input, PluginLink& link) {
    if (link.outstanding) {
        if (input.now_ns > link.outstanding->deadline_ns && !link.late_noted) {
            input.manager.note_late_request(input.instance);
            link.late_noted = true;
        }
        if (input.now_ns - std::min(link.outstanding->sent_ns, input.now_ns) > abandoned_request_ns &&
            !input.manager.request_pending(input.instance)) {
            link.outstanding.reset();
        }
    }
    if (link.outstanding || input.manager.request_pending(input.instance)) {
        return;
    }
    const auto slot = free_request_slot(link);
    if (!slot) {
        return;
    }
    const RenderRequest request = make_render_request(link.request_counter + 1, *slot,
                                                      input.now_ns, link.last_request_ns,
                                                      input.rate);
    link.request_counter = request.id;
    if (!input.manager.send_render_request(input.instance, request)) {
        return;
    }
    link.outstanding = OutstandingRequest{request.id, request.slot, request.now_ns,
                                          request.deadline_ns};
    link.next_slot = static_cast<uint8_t>((*slot + 1) % plugin_slot_count);
    link.late_noted = false;
    link.last_request_ns = input.now_ns;
}

}  // namespace

void show_plugin_status(PluginLink& link, PluginPicture& picture, std::optional<FrameSize> wanted,
                        uint32_t max_texture_dimension, std::string text) {
    const FrameSize size = placeholder_size(wanted, max_texture_dimension);
    picture.set_status(text);
    if (link.shown_status && link.shown_status->text == text && link.shown_status->size == size &&
        picture.size()) {
        return;
    }
    const auto pixels = placeholder_pixels(size);
    if (auto drawn = picture.show(size, pixels, size.width * 4); !drawn) {
        std::fputs(fmt::format("tandra-render: the plugin placeholder can't be drawn: {}\n",
                               drawn.error().message)
                       .c_str(),
                   stderr);
        return;
    }
    link.shown_status = ShownStatus{std::move(text), size};
}

void pump_plugin_layer(const PumpInput& input, PluginLink& link, PluginPicture& picture) {
    const std::optional<InstanceStatus> status = input.manager.instance_status(input.instance);
    if (!status) {
        return;
    }
    if (!std::holds_alternative<InstanceRunning>(status->state) || !status->frame_size) {
        link.outstanding.reset();
        link.pending.clear();
        std::optional<FrameSize> wanted = status->frame_size;
        if (!wanted) {
            wanted = picture.size();
        }
        show_plugin_status(link, picture, wanted, input.max_texture_dimension,
                           plugin_status_text(input.plugin_id, *status));
        return;
    }
    const FrameSize size = *status->frame_size;
    if (!plugin_frame_size_fits(size, input.max_texture_dimension)) {
        show_plugin_status(link, picture, size, input.max_texture_dimension,
                           frame_size_exceeds_text);
        return;
    }
    if (!keep_slots(input, *status, size, link, picture)) {
        return;
    }
    take_notices(link, input.manager.take_frame_notices(input.instance));
    if (auto notice = choose_ready_notice(link)) {
        show_frame(input, *notice, link, picture);
    }
    pace(input, link);

    link.sound.clear();
    if (input.manager.take_sound(input.instance, link.sound) && input.sound_wanted &&
        input.push_sound) {
        input.push_sound(input.layer_id, link.sound);
    }
    link.sound.clear();

    picture.set_status(std::nullopt);
    link.shown_status.reset();
}

}  // namespace tandra::render::plugin_frames
