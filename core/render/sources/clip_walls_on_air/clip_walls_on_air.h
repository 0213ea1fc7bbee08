#pragma once
// The program's clip walls: once a frame every wall shown (or shown less than 5 s ago) follows
// its folders through the shared watchers, plays the clips its tiles show now or soon with the
// FFmpeg wall decoders, and is drawn into a picture of its own, which the layers showing the
// wall draw as they draw a live source's picture.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "model/clip_wall/clip_wall_settings.h"
#include "model/state/model_state.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/sources/clip_wall_tiles/clip_wall_tiles.h"
#include "render/sources/clip_walls/clip_wall_services.h"
#include "render/sources/clip_walls/update_clip_walls.h"
#include "render/sources/clip_walls_on_air/wall_card_tiles.h"
#include "render/sources/clip_walls_on_air/wall_clip_decoder.h"
#include "render/sources/live/live_pictures.h"
#include "render/sources/live/live_queries.h"
#include "render/sources/live/live_record.h"

namespace tandra::render {

// The wall's own clip decoders and sound, and its folders listed by the shared watchers.
clip_walls::ClipWallServices clip_wall_services_on_air();

// What the card draws a wall's swapped tiles with: the renderer's frame road, and what each
// node swapped into a tile (or fading out over one) shows now.
struct WallCardServices {
    FrameRoad& road;
    CoverRecords& covers;
    WGPUBindGroup solid = nullptr;  // a white picture, tinted for flat colours
    // The node's picture; a scene is drawn `height` pixels tall into `encoder` (submitted with
    // the wall's card pass). None: the node shows nothing.
    std::function<std::optional<WallNodePicture>(const Uuid& node, uint32_t height,
                                                 WGPUCommandEncoder encoder)>
        node_picture;
};

class ClipWallsOnAir {
  public:
    // `services` as `clip_wall_services_on_air` makes them; their upload is the walls' own.
    explicit ClipWallsOnAir(clip_walls::ClipWallServices services = clip_wall_services_on_air());

    // Brings every wall of the snapshot up to date; `shown` holds the sources on screen.
    void prepare(const ModelState& snapshot, const clip_walls::SourceIdSet& shown, int64_t now_ms);

    // The walls' pictures drawn and lent to `live`, keyed by the wall's id, for the layers: on
    // the card through `card`, else on the processor (where tiles showing a node show the
    // placeholder).
    void draw(const ModelState& snapshot, int64_t now_ms, const LivePictureContext& context,
              LiveRecords& live, WallCardServices* card = nullptr);
    // Takes the lent pictures back before the frame's source pass (which keeps records of live
    // kinds only).
    void take_back(LiveRecords& live);

    const clip_walls::ClipWalls& walls() const { return walls_; }

  private:
    // A clip's newest frame on the card.
    struct ClipOnCard {
        std::shared_ptr<const WallClipPicture> from;  // the frame uploaded
        GpuPicture texture;
        gpu::Owned<WGPUBindGroup> group;
        WallNodePicture shown;
    };
    static bool upload_clip_frame(const LivePictureContext& context, const WallClipPicture& frame,
                                  ClipOnCard& kept);
    // Draws the wall into its record's picture on the card; false when the card could not.
    bool draw_on_card(WallCardServices& card, const LivePictureContext& context, const Uuid& wall,
                      const std::vector<std::string>& names,
                      const std::vector<std::shared_ptr<const WallClipPicture>>& clips,
                      std::span<const std::array<double, 4>> margins,
                      std::span<const ClipWallTile> tiles, const ClipWallSettings& settings,
                      ClipWallFrameSize frame, int64_t now_ms, LiveRecord& record);

    using ClipPictures = std::map<std::string, std::shared_ptr<const WallClipPicture>, std::less<>>;

    clip_walls::ClipWallServices services_;
    clip_walls::ClipWalls walls_;
    // Each wall's newest picture of each of its clips, as the driver uploaded them.
    std::shared_ptr<std::unordered_map<Uuid, ClipPictures, clip_walls::UuidHash>> uploaded_;
    std::unordered_map<Uuid, LiveRecord, clip_walls::UuidHash> pictures_;
    // What each wall's picture was last drawn from: a wall standing still is not drawn again.
    struct DrawnFrom {
        ClipWallSettings settings;
        std::vector<ClipWallTile> tiles;
        std::vector<std::shared_ptr<const WallClipPicture>> clips;
        std::vector<std::array<double, 4>> margins;  // each clip's crop margins, by index
        uint32_t width = 0;
        uint32_t height = 0;
        friend bool operator==(const DrawnFrom&, const DrawnFrom&) = default;
    };
    std::unordered_map<Uuid, DrawnFrom, clip_walls::UuidHash> drawn_from_;
    // Each wall's target for the card's pass, kept while its size holds, and its clips' frames.
    std::unordered_map<Uuid, GpuPicture, clip_walls::UuidHash> card_targets_;
    std::unordered_map<Uuid, std::unordered_map<std::string, ClipOnCard>, clip_walls::UuidHash>
        clips_on_card_;
    // The walls on screen in this frame: only they are drawn.
    clip_walls::SourceIdSet shown_;
};

}  // namespace tandra::render
