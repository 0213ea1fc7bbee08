#include "render/images_phase/still_pictures.h"

#include <cstdio>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace tandra::render {

StillPictures::StillPictures(PictureCard card, uint64_t picture_budget, SayLine say)
    : card_(card),
      readers_(std::make_unique<PictureReaders>(
          PictureReaderOptions{card.device.limits().maxTextureDimension2D, decode_picture_file,
                               std::thread::hardware_concurrency()})),
      animations_(std::make_unique<FileAnimationReads>(card.device.limits().maxTextureDimension2D)) {
    phase_.loading.picture_budget = picture_budget;
    Result<std::unique_ptr<FileWatch>> watch = make_inotify_file_watch();
    ports_ = picture_load_ports(*readers_, nullptr);
    if (say) {
        ports_.say = std::move(say);
    }
    if (watch) {
        watch_ = std::move(*watch);
        ports_.watch = watch_.get();
    } else {
        ports_.say(fmt::format("picture: {}\n", watch.error().message));
    }
}

PictureWants StillPictures::prepare(const ModelState& snapshot, PictureSources sources,
                                    const FrameMoment& moment) {
    return prepare_frame_pictures(card_, phase_, snapshot, std::move(sources), moment, ports_,
                                  *animations_);
}

}  // namespace tandra::render
