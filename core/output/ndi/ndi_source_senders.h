#pragma once
// Single sources sent on their own as NDI senders, apart from the program: the table of running
// senders brought in line every tick with the senders the collection wants (`wanted_ndi_senders`
// of their "ndi_send", "ndi_send_sound" and "ndi_send_name" properties), the pictures each one
// is sent, and their lines in the NDI status. A sender the runtime refuses is tried again every
// tick and said once.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "base/channel.h"
#include "base/uuid.h"
#include "json/value.h"
#include "model/scans/source_lookups.h"
#include "model/sources/node_settings.h"
#include "model/state/model_state.h"
#include "output/ndi/ndi_sender.h"
#include "output/ndi_picture_output.h"

namespace tandra::ndi {

// The status words of a mode: "off", "video_audio", "video", "audio".
std::string_view ndi_send_mode_text(NdiSendMode mode);

// The size a source of that size is sent at: fitted into the canvas (never enlarged), sides
// truncated to even numbers and at least 2. Without a canvas, the source's own size made even.
std::pair<uint32_t, uint32_t> fit_source_picture(
    uint32_t width, uint32_t height, std::optional<std::pair<uint32_t, uint32_t>> canvas);

// Whether the source type is sent as RGBA with its transparency (NDI, shared textures, media,
// browser pages and plug-in sources) rather than as NV12.
bool ndi_sends_transparency(std::string_view type_id);

// Makes a sender under a name; the runtime's refusal as text.
using NdiSenderMaker =
    std::function<std::expected<std::shared_ptr<NdiSender>, std::string>(const std::string& name)>;
// A tap of one source's sound after its filters (or silent while off air) holding that many
// blocks, keyed by the source's id text; none without an audio engine.
using NdiSourceTaps = std::function<std::optional<Receiver<audio::TapBlock>>(
    const std::string& source, bool on_air_only, size_t blocks)>;
using NdiLog = std::function<void(std::string_view line)>;

// Sets its flag when it goes: the sound thread it stands for ends at its next look.
class SoundStop {
  public:
    SoundStop() = default;
    explicit SoundStop(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    SoundStop(SoundStop&& other) noexcept = default;
    SoundStop& operator=(SoundStop&& other) noexcept;
    SoundStop(const SoundStop&) = delete;
    SoundStop& operator=(const SoundStop&) = delete;
    ~SoundStop();
    bool running() const { return flag_ != nullptr; }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

struct SourceSender {
    Uuid node;
    std::string name;
    std::shared_ptr<NdiSender> sender;
    SoundStop sound;
    NdiVideoFrame last_frame;  // no data before the first picture
    bool on_air_only = false;
    NdiSendMode mode = NdiSendMode::off;
};

class NdiSourceSenders {
  public:
    // Brings the table in line with what the sources ask for, then sends each picture-carrying
    // sender its source's picture. True when a picture was queued.
    bool tick(const ModelState& state, std::string_view prefix, const NdiSenderMaker& make,
              const NdiSourceTaps* taps, const output::NdiTickInputs& inputs, const NdiLog& log);

    // The status lines: "source", "name", "mode", "sound", "connections", "frames".
    json::Array status() const;
    bool empty() const { return senders_.empty(); }
    const std::map<Uuid, SourceSender>& senders() const { return senders_; }

  private:
    void update(const std::vector<WantedNdiSender>& wanted, const NdiSenderMaker& make,
                const NdiSourceTaps* taps, const NdiLog& log);
    bool send_frames(const ModelState& state, const output::NdiTickInputs& inputs);

    std::map<Uuid, SourceSender> senders_;
    std::map<Uuid, std::string> errors_;  // the last refusal said for a source
};

// Sends planar sound of the one tap to the sender on "tandra-ndi-sound " + name; nothing unless
// the mode carries sound and a tap can be made.
SoundStop start_source_sound(const NdiSourceTaps* taps, const std::shared_ptr<NdiSender>& sender,
                             const Uuid& node, NdiSendMode mode, bool on_air_only,
                             const std::string& name);

}  // namespace tandra::ndi
