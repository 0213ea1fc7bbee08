#pragma once
// What the renderer keeps between frames for one live source in use (a receiver, capture, web
// page, media player, chat overlay or plug-in instance): one optional part per kind of source.
// Its picture, alpha mode and status text are the renderer's live record of the same id (the
// picture stores' `live` map), which the layer drawing reads; the two are made and dropped
// together by the source pass.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "render/sources/live/live_queries.h"

namespace tandra::render {

// A kind's own state (a receiver, a capture, a page, a player, an overlay, an instance). Owning
// it is what keeps it running: dropping the part releases whatever it opened.
class SourceKindPart {
  public:
    virtual ~SourceKindPart() = default;
};

// Where a media source's playlist stands: enough to name the item its player is on.
struct MediaPlaylist {
    std::vector<std::string> paths;
    uint64_t counter = 0;  // items started so far; 0 for the first
    bool loop = false;
    bool shuffle = false;
    uint64_t seed = 0;
};

struct MediaRuntimePart {
    MediaPlaylist playlist;
    std::unique_ptr<SourceKindPart> player;
    std::unique_ptr<SourceKindPart> opening;  // an open still under way; replaces the player
    double speed = 1.0;
    int64_t started_ms = 0;
};

struct SourceRuntime {
    // Another source's newest frame this one shows (a camera sharing a device, a page's shared
    // texture); only meaningful while the source's live record has a picture.
    std::shared_ptr<const void> shared_frame;
    bool no_alpha = false;  // the receiver's pictures carry no alpha
    std::unique_ptr<SourceKindPart> ndi;
    std::unique_ptr<SourceKindPart> spout;
    std::unique_ptr<SourceKindPart> capture;
    std::unique_ptr<SourceKindPart> camera;
    std::unique_ptr<SourceKindPart> web_page;
    std::optional<MediaRuntimePart> media;
    std::unique_ptr<SourceKindPart> chat;
    std::unique_ptr<SourceKindPart> plugin;
};

using SourceRuntimes = std::unordered_map<Uuid, SourceRuntime, LiveIdHash>;

}  // namespace tandra::render
