#include "render/sources/ndi_receive/ndi_frame_step.h"

#include <utility>

#include "render/sources/ndi_receive/ndi_sound_split.h"

namespace tandra::render {

namespace {

NdiSourcePart& ndi_part_of(SourceRuntime& runtime) {
    if (auto* part = dynamic_cast<NdiSourcePart*>(runtime.ndi.get())) {
        return *part;
    }
    auto made = std::make_unique<NdiSourcePart>();
    NdiSourcePart& part = *made;
    runtime.ndi = std::move(made);
    return part;
}

class SoundListening final : public SourceKindPart {
  public:
    explicit SoundListening(NdiListenerHandle handle) : handle_(std::move(handle)) {}
    ~SoundListening() override { ndi_remove_listener(handle_); }

  private:
    NdiListenerHandle handle_;
};

// The sound input made again for the settings' pair, or dropped when sound is off.
void renew_sound_input(NdiSourcePart& part, const Uuid& source, const NdiReceiveSettings& settings,
                       bool sound_on, const NdiStepServices& services) {
    part.sound_input.reset();
    if (sound_on) {
        part.sound_input = services.register_sound(source, *part.receiver, settings.channels);
    }
    part.channels = settings.channels;
    part.sound_on = sound_on;
}

// Posts what the receiver itself counted, with the step's words where it has none of its own
// while no picture flows; false for a receiver that keeps no such record.
bool post_receivers_own(NdiSourcePart& part, const std::optional<std::string>& step_text) {
    std::optional<NdiReceiverSeen> own = part.receiver->seen();
    if (!own) {
        return false;
    }
    if (!own->error) {
        own->error = step_text;
    }
    part.listing->post(*own);
    return true;
}

}  // namespace

std::string ndi_waiting_text(std::string_view sender) {
    return "Waiting for a picture from \"" + std::string(sender) + "\"";
}

void ndi_frame_step(const NdiReceiveSettings& settings, const Uuid& source, SourceRuntime& runtime,
                    std::optional<std::string>& status, const NdiStepServices& services) {
    const bool sound_on = settings.sound && static_cast<bool>(services.register_sound);
    NdiSourcePart& part = ndi_part_of(runtime);
    if (!part.receiver || part.sender != settings.sender || part.bandwidth != settings.bandwidth) {
        part.sound_input.reset();
        part.listing.reset();
        part.receiver.reset();
        if (settings.sender.empty()) {
            status = std::string(ndi_choose_sender_text);
            return;
        }
        auto made = services.make(settings.sender, settings.bandwidth);
        if (!made) {
            const bool loaded = services.runtime_loaded && services.runtime_loaded();
            status = loaded || !services.runtime_missing_text ? made.error()
                                                              : services.runtime_missing_text();
            return;
        }
        part.receiver = std::move(*made);
        part.sender = settings.sender;
        part.bandwidth = settings.bandwidth;
        part.listing = std::make_unique<NdiReceiverListing>(part.sender, part.bandwidth);
        part.seen = NdiReceiverSeen{};
        renew_sound_input(part, source, settings, sound_on, services);
    } else if (part.channels != settings.channels || part.sound_on != sound_on) {
        renew_sound_input(part, source, settings, sound_on, services);
    }
    std::optional<NdiVideoFrame> frame = part.receiver->newest_video();
    const NdiReceiverStatus receiving = part.receiver->status();
    if (!frame) {
        if (part.bandwidth == NdiBandwidth::audio_only) {
            status.reset();
        } else if (!receiving.picture_flowing) {
            status = receiving.text ? *receiving.text : ndi_waiting_text(part.sender);
        }
        if (!post_receivers_own(part, receiving.picture_flowing ? std::nullopt : status)) {
            part.seen.connected = receiving.picture_flowing;
            part.seen.error = receiving.picture_flowing ? std::nullopt : status;
            part.listing->post(part.seen);
        }
        return;
    }
    status.reset();
    if (!post_receivers_own(part, std::nullopt)) {
        part.seen.connected = true;
        part.seen.error.reset();
        part.seen.width = frame->width;
        part.seen.height = frame->height;
        ++part.seen.video_frames;
        part.listing->post(part.seen);
    }
    runtime.no_alpha = !frame->has_alpha;
    if (services.upload) {
        services.upload(*frame);
    }
}

std::unique_ptr<SourceKindPart> listen_to_ndi_sound(NdiReceiver& receiver, NdiChannelPair channels,
                                                    NdiSoundCallback callback) {
    return std::make_unique<SoundListening>(
        ndi_add_listener(receiver.sound(), channels.first, channels.second,
                         std::make_shared<const NdiSoundCallback>(pick_ndi_channels(
                             channels.first, channels.second, std::move(callback)))));
}

}  // namespace tandra::render
