#include "render/images/images_phase/still_pictures.h"

#include <cstdio>
#include <thread>
#include <utility>

namespace tandra::render {

StillPictures::StillPictures(uint32_t max_side, uint64_t picture_budget, SayLine say)
    : readers_(std::make_unique<PictureReaders>(PictureReaderOptions{
          max_side, decode_picture_within, std::thread::hardware_concurrency()})),
      animations_(std::make_unique<FileAnimationReads>(max_side)) {
    phase_.loading.picture_budget = picture_budget;
    ports_ = picture_load_ports(*readers_, nullptr);
    if (say) {
        ports_.say = std::move(say);
    }
    // Polled sizes and write times, within a fixed budget of queries: no watch per folder to run
    // out of, and a picture still being written is not read half-way.
    watch_ = make_polling_file_watch();
    ports_.watch = watch_.get();
}

PictureWants StillPictures::prepare(PictureCard card, const ModelState& snapshot,
                                    PictureSources sources, const FrameMoment& moment) {
    return prepare_frame_pictures(card, phase_, snapshot, std::move(sources), moment, ports_,
                                  *animations_);
}

}  // namespace tandra::render
