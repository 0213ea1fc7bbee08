#include "render/images/images_phase/images_phase.h"

#include <utility>

#include "render/images/picture_store/animation_frames.h"
#include "render/images/picture_wants/transition_pictures.h"

namespace tandra::render {

PictureWants prepare_frame_pictures(PictureCard& card, ImagesPhase& phase,
                                    const ModelState& snapshot, PictureSources sources,
                                    const FrameMoment& moment, const PictureLoadPorts& ports,
                                    AnimationReads& animation_reads) {
    sources.in_store = [&phase](const std::string& path) {
        return phase.stores.stills.contains(path);
    };
    sources.screenshot = moment.screenshot;
    sources.wipe_pictures = collection_wipe_pictures(snapshot);
    PictureWants wants = picture_wants(snapshot, sources, phase.slideshow_last_shown);

    load_frame_pictures(card, phase.stores, phase.loading,
                        {wants.all_wanted, wants.on_air_now, wants.read_ahead,
                         wants.slideshow_upcoming, wants.kept_only},
                        moment, ports);

    PictureLoading& loading = phase.loading;
    take_animation_results(animation_reads.take_answers(), wants.image_files, loading.animations,
                           ports.say);
    for (const std::string& path :
         animation_asks(wants.image_files, loading.animations, loading.animation_asked)) {
        animation_reads.ask(path);
    }
    step_animations(card.device, phase.stores, loading.animations, wants.image_files_on_air,
                    moment.frame_time_ms);
    return wants;
}

}  // namespace tandra::render
