#pragma once
// Everything a renderer holds for its still pictures in one member: the stores and what is kept
// beside them, the picture readers, the watch on the files and the animation reader, with the
// images phase of each frame as one call.

#include <chrono>
#include <memory>

#include "model/state/model_state.h"
#include "render/images/file_watch/file_watch.h"
#include "render/images/images_phase/animation_reads.h"
#include "render/images/images_phase/images_phase.h"
#include "render/images/picture_reads/picture_readers.h"

namespace tandra::render {

class StillPictures {
  public:
    // Starts the readers for the card's largest texture side and the file watch. A watch that
    // can't start is said once on `say`; pictures then still load, only changes on disk go
    // unseen. The card is given with each frame, so the owner may move the device it holds.
    StillPictures(uint32_t max_side, uint64_t picture_budget, SayLine say = {});
    StillPictures(const StillPictures&) = delete;
    StillPictures& operator=(const StillPictures&) = delete;

    PictureWants prepare(PictureCard card, const ModelState& snapshot, PictureSources sources,
                         const FrameMoment& moment);

    ImagesPhase& phase() { return phase_; }
    PictureReaders& readers() { return *readers_; }
    FileAnimationReads& animation_reads() { return *animations_; }
    bool watching() const { return watch_ != nullptr; }

  private:
    ImagesPhase phase_;
    std::unique_ptr<PictureReaders> readers_;
    std::unique_ptr<FileWatch> watch_;
    std::unique_ptr<FileAnimationReads> animations_;
    PictureLoadPorts ports_;
};

}  // namespace tandra::render
