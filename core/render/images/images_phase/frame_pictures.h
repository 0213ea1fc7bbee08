#pragma once
// The "images" phase over the renderer's still pictures: the sources the frame's views show
// now, widened by those waiting inside layer transitions and by scenes drawn on their own, are
// the ones whose pictures the frame cannot do without; the rest is read in the background.

#include "model/state/model_state.h"
#include "render/frame/frame_pass/frame_in_view.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/images/images_phase/still_pictures.h"
#include "render/images/picture_wants/frame_sources_now.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {

// What the phase asks of the layout: what scenes show, and what is filed apart.
struct PictureViews {
    SceneViewNow scene_view;       // on a canvas, at a wall-clock time
    SceneShownNow scene_shown_now;  // on the main canvas, for scenes drawn on their own
    SourceSet pending;              // inside running layer transitions
    SingleDraws draws;
};

// `sources.in_view` is replaced by the frame's in-view set; the rest of `sources` is kept.
PictureWants prepare_still_pictures(StillPictures& pictures, PictureCard card,
                                    const ModelState& snapshot, const PicturesFrame& frame,
                                    const PictureViews& views, PictureSources sources);

}  // namespace tandra::render
