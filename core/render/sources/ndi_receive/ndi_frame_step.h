#pragma once
// The NDI step of the per-frame source pass for one source: the receiver kept in step with the
// source's sender and bandwidth (made again when either changes), its sound registered for the
// chosen channel pair while sound is on, the newest picture put on the source's picture and the
// status text telling the user what is happening.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "render/frame/source_pass/source_runtime.h"
#include "render/sources/ndi_receive/ndi_receive_settings.h"
#include "render/sources/ndi_receive/ndi_receiver.h"
#include "render/sources/ndi_receive/ndi_receiver_board.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::render {

// What the step keeps for the source between frames (the runtime's NDI part).
struct NdiSourcePart final : SourceKindPart {
    std::unique_ptr<NdiReceiver> receiver;
    std::string sender;  // what the receiver was made for
    NdiBandwidth bandwidth = NdiBandwidth::full;
    // The receiver's place on the board of running receivers, and what it last posted there.
    std::unique_ptr<NdiReceiverListing> listing;
    NdiReceiverSeen seen;
    // The sound input registered for the receiver (declared after it, so it goes first), its
    // pair and whether sound was on when it was registered.
    std::unique_ptr<SourceKindPart> sound_input;
    NdiChannelPair channels;
    bool sound_on = false;
};

struct NdiStepServices {
    NdiReceiverMaker make;
    // Whether the NDI runtime is loaded, and the sentence on what to install when it is not.
    std::function<bool()> runtime_loaded;
    std::function<std::string()> runtime_missing_text;
    // Registers the receiver's sound as `source`'s input of the audio engine for the pair; none:
    // there is no audio engine, and sound is off.
    std::function<std::unique_ptr<SourceKindPart>(const Uuid& source, NdiReceiver& receiver,
                                                  NdiChannelPair channels)>
        register_sound;
    // Puts a new frame on the source's picture.
    std::function<void(const NdiVideoFrame& frame)> upload;
};

// `status` is the source's status text, kept across frames.
void ndi_frame_step(const NdiReceiveSettings& settings, const Uuid& source, SourceRuntime& runtime,
                    std::optional<std::string>& status, const NdiStepServices& services);

// The text while no picture flows and the receiver has nothing to say.
std::string ndi_waiting_text(std::string_view sender);

// The receiver's sound heard by `callback` as stereo of `channels`, until the part goes.
std::unique_ptr<SourceKindPart> listen_to_ndi_sound(NdiReceiver& receiver, NdiChannelPair channels,
                                                    NdiSoundCallback callback);

}  // namespace tandra::render
