#pragma once
// The "images" phase of a frame: which pictures the collection may need and which the frame
// shows now, the still-pictures store brought in step with that, then the animated pictures on
// air stepped and their frames due written over their stills.

#include <map>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "render/images/images_phase/animation_reads.h"
#include "render/images/picture_store/picture_loading.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {

// What the renderer keeps for the phase between frames.
struct ImagesPhase {
    PictureStores stores;
    PictureLoading loading;
    std::map<Uuid, std::string> slideshow_last_shown;
};

// `sources.in_store` is answered from the phase's own store and the wipe pictures read from the
// collection. Returns the frame's wants.
PictureWants prepare_frame_pictures(PictureCard& card, ImagesPhase& phase,
                                    const ModelState& snapshot, PictureSources sources,
                                    const FrameMoment& moment, const PictureLoadPorts& ports,
                                    AnimationReads& animation_reads);

}  // namespace tandra::render
