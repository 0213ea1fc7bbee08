#pragma once
// One running encoder fed from a canvas: it takes one clock frame in `divisor`, counted from its
// first frame, numbers the frames it sends without gaps from its own base, and repeats its last
// picture (or textures) when nothing on the canvas can have changed instead of drawing again.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "clock/draw_decision.h"
#include "clock/grid/grid_time.h"
#include "base/named_lock.h"
#include "clock/program_source.h"

namespace tandra::output {
class EncodingOutput;
}

namespace tandra::clock {

// A texture on the card an encoder can take without a copy to memory; the clock only matches
// sizes, the handle is the renderer's.
struct SharedTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const void> handle;
};

// One picture of a delivered frame offered to the encoders.
struct PictureOffer {
    std::vector<SharedTexture> textures;
    FrameSize size;
    SharedPicture picture;  // may be empty
};

struct EncoderFrame {
    std::vector<SharedTexture> textures;
    GridInstant pts;
    SharedPicture picture;  // empty when only textures are sent
    uint64_t index = 0;
    bool nv12 = false;
};

// The encoder behind a group: what textures it wants, and its frame queue.
class EncoderPort {
  public:
    virtual ~EncoderPort() = default;
    // Mode 0 is no request; mode 2 takes the textures alone; another mode with sizes takes the
    // textures together with the picture.
    virtual TextureRequest texture_request() = 0;
    virtual void send_frame(EncoderFrame frame) = 0;
    virtual void send_textures(std::vector<SharedTexture> textures, GridInstant pts,
                               uint64_t index) = 0;
};

inline constexpr uint64_t frame_unset = std::numeric_limits<uint64_t>::max();
inline constexpr uint32_t textures_alone_mode = 2;

// A source recorded on its own beside the program recording, with an output and encoder of its
// own: each frame the recording takes, the source is drawn alone at this size and sent, or its
// last picture again when the drawing fails.
struct SourceRecording {
    std::shared_ptr<output::EncodingOutput> output;  // none: nothing to report or finish
    std::shared_ptr<EncoderPort> encoder;
    uint32_t width = 0;
    uint32_t height = 0;
    Uuid source{};
    uint64_t first_frame = frame_unset;
    SharedPicture picture;       // the last picture drawn of the source
    GridDuration render_time{};  // how long its last drawing took
    uint64_t frames_drawn = 0;   // the frames drawn of it so far
    // What its output lost (dropped and skipped) by the end of its first frames, which the
    // encoder-capacity check forgives.
    uint64_t lost_while_starting = 0;
};

// A source recording's line in its recording's status list; a stopped one says why.
struct SourceRecordingStatus {
    Uuid source{};
    bool ok = true;
    std::optional<std::string> error;
    friend bool operator==(const SourceRecordingStatus&, const SourceRecordingStatus&) = default;
};

struct EncodeGroup {
    std::shared_ptr<EncoderPort> encoder;
    // The output the group feeds, asked for its status; none: a status with nothing wrong.
    std::shared_ptr<output::EncodingOutput> output;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t last_textures_marker = 0;
    std::optional<std::vector<SharedTexture>> last_textures;
    uint64_t first_frame = frame_unset;
    uint64_t index_base = 0;
    uint64_t next_index = 0;
    uint64_t last_frame = frame_unset;
    uint64_t last_picture_marker = 0;
    SharedPicture last_picture;
    uint64_t divisor = 1;
    bool rebase = false;
    // A recording group's sources recorded on their own, and their lines of its status list.
    std::vector<SourceRecording> source_recordings;
    std::vector<SourceRecordingStatus> source_statuses;
};

// The group takes one clock frame in this many (a stored 0 counts as 1).
uint64_t frame_divisor(const EncodeGroup& group);

// NV12 when both sides are even, else BGRA.
bool takes_nv12(const EncodeGroup& group);
bool nv12_sides(uint32_t width, uint32_t height);
// width × height × 3 / 2 for NV12, × 4 for BGRA; in 64 bits, so a huge size never wraps to a
// small length that a wrong picture could match.
uint64_t expected_picture_length(const EncodeGroup& group);

// An empty slot is no group running.
using GroupSlot = NamedLock<std::optional<EncodeGroup>>;

// The group's size when it needs a new picture for this frame; nothing when it does not take the
// frame or can repeat what it holds. A broken slot fails as "group" whatever the slot.
std::optional<FrameSize> group_takes_frame(GroupSlot& slot, const TickSnapshot& snapshot,
                                           uint64_t frame_no);

// Draws the group's picture on the spot in its format (NV12 when asked); an error when there is
// no scene, no renderer or the drawing failed.
using SpotDrawer = std::function<Result<SharedPicture>(uint32_t width, uint32_t height, bool nv12)>;

// Feeds one delivered frame; true when the group sent it (textures, a picture, or a repeat).
bool feed_encode_group(GroupSlot& slot, const TickSnapshot& snapshot, uint64_t frame_no,
                       GridInstant pts, const std::vector<PictureOffer>& offers,
                       const SpotDrawer& draw_on_spot);

}  // namespace tandra::clock
