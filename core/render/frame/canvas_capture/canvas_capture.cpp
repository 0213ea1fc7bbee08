#include "render/frame/canvas_capture/canvas_capture.h"

#include "render/frame/frames/frame_tickets.h"
#include "render/frame/frames/readback_submission.h"

namespace tandra::render {

namespace {

constexpr std::string_view copy_label = "readback copy";

}  // namespace

RenderResult<PicturesRead> read_back_pictures(FrameRoad& road,
                                              gpu::Owned<WGPUCommandEncoder> encoder,
                                              const std::vector<PictureToRead>& pictures,
                                              FrameClock::time_point submitted,
                                              const FrameResult& result) {
    ReadbackRequest request;
    for (const PictureToRead& picture : pictures) {
        request.push_back({ReadbackSource{picture.picture, picture.width, picture.height, 4}});
    }
    ReadbackLayout layout;
    layout.extra_count = pictures.size();
    const uint64_t number = TRY(
        submit_readback(road, std::move(encoder), request, submitted, result, copy_label, layout));
    FinishedFrame finished = TRY(finish_pending_readback(road, number, false));
    return PicturesRead{std::move(finished.blocks), finished.result};
}

RenderResult<CanvasBytes> render_canvas_to_memory(FrameRoad& road, const ComposeCanvas& compose,
                                                  const Uuid& canvas, uint32_t width,
                                                  uint32_t height,
                                                  std::optional<int64_t> frame_time) {
    const FrameClock::time_point submitted = road.now();
    ComposedFrame frame = TRY(compose(canvas, frame_time, width, height));
    FrameResult result;
    result.width = width;
    result.height = height;
    PicturesRead read =
        TRY(read_back_pictures(road, std::move(frame.encoder),
                               {PictureToRead{frame.picture, width, height}}, submitted, result));
    if (read.pictures.empty()) {
        return render_failure(RenderError::Kind::Readback,
                              "the canvas came back without a picture");
    }
    return CanvasBytes{std::move(read.pictures.front()), read.result};
}

RenderResult<CanvasBytes> render_canvas_bytes(FrameRoad& road, const ComposeCanvas& compose,
                                              const Uuid& canvas, uint32_t width, uint32_t height) {
    return render_canvas_to_memory(road, compose, canvas, width, height, std::nullopt);
}

}  // namespace tandra::render
