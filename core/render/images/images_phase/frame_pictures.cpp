#include "render/images/images_phase/frame_pictures.h"

#include <memory>
#include <utility>

namespace tandra::render {

PictureWants prepare_still_pictures(StillPictures& pictures, PictureCard card,
                                    const ModelState& snapshot, const PicturesFrame& frame,
                                    const PictureViews& views, PictureSources sources) {
    const FrameSourceSet now =
        frame_sources_now(snapshot, frame.views, frame.wall_ms, views.scene_view);
    auto in_view = std::make_shared<const SourceSet>(
        frame_in_view_set(snapshot, SourceSet(now.begin(), now.end()), views.pending, views.draws,
                          FrameClock::now(), views.scene_shown_now));
    sources.in_view = [in_view](const Uuid& id) { return in_view->contains(id); };
    sources.screenshot = frame.screenshot;
    const FrameMoment moment{frame.frame_time_ms, StillClock::now(), frame.screenshot, {}};
    return pictures.prepare(card, snapshot, std::move(sources), moment);
}

}  // namespace tandra::render
