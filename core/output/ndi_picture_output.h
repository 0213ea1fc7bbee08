#pragma once
// An NDI output of a canvas as the frame delivery sees it: the size it sends at and the send of
// one picture. The NDI sender behind it belongs to the network outputs; where none exists, nothing
// implements this and the delivery sends nothing.
//
// Beside it, the NDI work the clock does each tick whatever it drew: the senders of single
// sources and the extra sender's scene, drawn through the renderer calls the clock hands over.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/uuid.h"

namespace tandra::output {

class NdiPictureOutput {
  public:
    virtual ~NdiPictureOutput() = default;
    // The output canvas's size; a picture of another size is never offered.
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    // Sends one picture: BGRA (width × height × 4 bytes) or, for even sides, NV12
    // (width × height × 3 / 2). False when the sender did not take it (stopped).
    virtual bool send_picture(std::shared_ptr<const std::vector<uint8_t>> picture, bool nv12) = 0;
};

// A source's picture drawn alone for its sender: NV12 or 4-byte RGBA with its transparency.
struct NdiSourcePicture {
    std::shared_ptr<const std::vector<uint8_t>> data;
    bool rgba = false;
};

// How a scene is drawn for a sender: in NV12 (asked only for even sides; a renderer without it
// answers packed BGRA rows all the same, the length tells which), and whether it is the program
// picture, whose failure counts against the renderer as a program drawing's does.
struct NdiSceneAsk {
    bool nv12 = false;
    bool program = false;
};

// One tick as the NDI work sees it. Each renderer call takes the renderer's lock itself and
// answers nothing when no renderer exists or the drawing failed.
struct NdiTickInputs {
    std::shared_ptr<const void> model;  // the tick's collection, as the clock was given it
    int64_t unix_ms = 0;
    uint64_t model_marker = 0;  // changes with every change of the collection
    bool animating = false;     // what is on show changes by itself at the tick's time
    // Whether a scene of the main canvas shows a source whose picture changes by itself, which
    // the collection's test above does not see off the air; none: none does.
    std::function<bool(const Uuid& scene)> scene_moving;
    std::function<bool()> has_renderer;
    // The size of the last picture of a live source the renderer holds; none: it holds none.
    std::function<std::optional<std::pair<uint32_t, uint32_t>>(const Uuid& source)> source_size;
    // A source drawn alone at width × height (even sides); `rgba` asks for its transparency,
    // which a renderer may answer in NV12 all the same.
    std::function<NdiSourcePicture(const Uuid& source, uint32_t width, uint32_t height, bool rgba)>
        draw_source;
    // A scene of the canvas drawn at width × height, NV12 or packed BGRA rows as `ask` says.
    std::function<std::shared_ptr<const std::vector<uint8_t>>(
        const Uuid& canvas, const Uuid& scene, uint32_t width, uint32_t height, NdiSceneAsk ask)>
        draw_scene;
};

class NdiTickWork {
  public:
    virtual ~NdiTickWork() = default;
    // True when a program or source picture was queued on its sender this tick: the clock counts
    // the tick as an output frame.
    virtual bool tick(const NdiTickInputs& inputs) = 0;
    // The sources their senders keep running though nothing shows them.
    virtual std::vector<Uuid> live_sources(const std::shared_ptr<const void>& model) = 0;
    // The scene the extra sender shows in the collection; none while no extra sender runs or its
    // scene is not there. The clock keeps that scene's sources running, as the program's.
    virtual std::optional<Uuid> extra_scene(const std::shared_ptr<const void>& model) = 0;
};

}  // namespace tandra::output
