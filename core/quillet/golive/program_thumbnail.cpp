#include "quillet/golive/program_thumbnail.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "clock/renderer/screenshot_service.h"
#include "clock/renderer_jobs.h"
#include "model/scans/main_program_scene.h"
#include "output/screenshots/lanczos_scale.h"
#include "output/screenshots/picture_size.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;

constexpr auto render_patience = 10s;

int64_t unix_ms_now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

void jpeg_failed(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->text);
    std::longjmp(errors->jump, 1);
}

// The compression itself, kept in a frame of plain values because of the longjmp.
bool compress(const uint8_t* rgb, uint32_t width, uint32_t height, int quality,
              unsigned char** out, unsigned long* size, JpegErrors& errors) {
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_failed;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb + size_t{info.next_scanline} * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

Result<std::string> encode_jpeg(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                                int quality) {
    if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4) {
        return fail("the picture has no pixels of its size");
    }
    std::vector<uint8_t> rgb(size_t{width} * height * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    JpegErrors errors{};
    const bool made = compress(rgb.data(), width, height, std::clamp(quality, 1, 100), &out,
                               &size, errors);
    std::string jpeg = made && out ? std::string(reinterpret_cast<const char*>(out), size) : "";
    std::free(out);
    if (!made) {
        return fail(std::string("couldn't make the JPEG: ") + errors.text);
    }
    return jpeg;
}

std::shared_ptr<const ModelState> ProgramFeedReader::snapshot() const {
    const std::shared_ptr<clock::ClockShared> shared = clock_.lock();
    if (!shared) return nullptr;
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(*shared);
    if (!feed) return nullptr;
    std::shared_ptr<const void> model = feed->snapshot_at(unix_ms_now()).model;
    if (!model) return nullptr;
    // The feed's model is a collection state; the alias keeps the whole snapshot alive.
    return std::shared_ptr<const ModelState>(model, static_cast<const ModelState*>(model.get()));
}

std::optional<Uuid> ProgramFeedReader::program_key() const {
    const std::shared_ptr<const ModelState> state = snapshot();
    return state ? main_program_scene(*state) : std::nullopt;
}

Result<std::string> ProgramFeedReader::capture_jpeg(uint32_t width, uint32_t height,
                                                    int quality) const {
    const std::shared_ptr<clock::ClockShared> shared = clock_.lock();
    if (!shared) {
        return fail("the preview closed");
    }
    const int64_t unix_ms = unix_ms_now();
    const clock::TickSnapshot snapshot = TRY(shot_snapshot(*shared, unix_ms));
    // The job may still run after a wait that gave up: it writes into pixels it shares.
    auto taken = std::make_shared<Result<clock::ShotPixels>>(fail("the renderer did not answer"));
    TRY(clock::draw_on_clock_thread(
        *shared,
        [taken, model = snapshot.model,
         unix_ms](clock::ProgramRenderer& renderer) -> Result<clock::DrawnFrame> {
            *taken = renderer.take_screenshot(model, clock::ShotAsk{}, unix_ms);
            return clock::DrawnFrame{};
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(render_patience)));
    clock::ShotPixels pixels = TRY(std::move(*taken));
    if (pixels.width == 0 || pixels.height == 0 ||
        pixels.rgba.size() != size_t{pixels.width} * pixels.height * 4) {
        return fail("the picture came back the wrong size");
    }
    // Fitted into the box with its shape kept, never enlarged.
    const shots::PictureSize own{pixels.width, pixels.height};
    const shots::PictureSize fitted = shots::fit_in_box(own, {width, height});
    if (fitted == own) {
        return encode_jpeg(pixels.rgba, own.width, own.height, quality);
    }
    const std::vector<uint8_t> scaled =
        shots::scale_lanczos3(pixels.rgba, {own.width, own.height}, {fitted.width, fitted.height});
    return encode_jpeg(scaled, fitted.width, fitted.height, quality);
}

}  // namespace tandra::quillet
