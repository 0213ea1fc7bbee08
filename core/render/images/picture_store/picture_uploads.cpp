#include "render/images/picture_store/picture_uploads.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/checked.h"
#include "render/images/stills/picture_pouring.h"

namespace tandra::render {
namespace {

gpu::Owned<WGPUBindGroup> bind_picture(gpu::Device& device, const PictureBinding& binding,
                                       const GpuPicture& texture) {
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = texture->view.get();
    entries[1].binding = 1;
    entries[1].sampler = binding.sampler;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.layout = binding.layout;
    descriptor.entryCount = 2;
    descriptor.entries = entries;
    const gpu::BindingProcs* bindings = gpu::binding_procs().value_or(nullptr);
    if (bindings == nullptr) {
        return {};
    }
    return gpu::Owned(bindings->DeviceCreateBindGroup(device.raw(), &descriptor),
                      bindings->BindGroupRelease);
}

}  // namespace

void store_picture_texture(PictureStores& stores, PictureLoading& loading, const std::string& path,
                           const ReadPicture& read, std::shared_ptr<PictureTexture> picture,
                           bool retry_later, StillClock::time_point now) {
    if (retry_later) {
        loading.retries[path] = now;
    } else {
        loading.retries.erase(path);
    }
    loading.auto_keys[path] = read.auto_key;
    stores.failed_reads.erase(path);
    stores.budget_evicted.erase(path);
    stores.still_sizes[path] = {read.decoded.width, read.decoded.height};
    note_opaque_picture(stores, path, read.decoded.opaque, *picture);
    stores.stills[path] = std::move(picture);
    stores.requested.erase(path);
}

void install_picture_texture(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                             const std::string& path, ReadPicture read,
                             StillClock::time_point now) {
    auto picture = std::make_shared<PictureTexture>(
        make_picture_texture(card.device, card.health, card.limits, card.binding,
                             read.decoded.pixels, read.decoded.width, read.decoded.height, path));
    const bool retry = picture->retry_later;
    store_picture_texture(stores, loading, path, read, std::move(picture), retry, now);
}

Result<void> write_picture_rows(gpu::Device& device, const GpuPicture& texture,
                                std::span<const uint8_t> pixels, uint32_t width,
                                uint32_t first_row, uint32_t rows) {
    const auto row_bytes = gpu::checked_mul(width, 4);
    const auto offset = row_bytes ? gpu::checked_mul(*row_bytes, first_row) : std::nullopt;
    const auto length = row_bytes ? gpu::checked_mul(*row_bytes, rows) : std::nullopt;
    const auto end = offset && length ? gpu::checked_add(*offset, *length) : std::nullopt;
    if (!end || *end > pixels.size() || !texture || texture->spec.width != width ||
        uint64_t{first_row} + rows > texture->spec.height || *row_bytes > UINT32_MAX) {
        return fail(fmt::format("picture rows {} to {} of a {}-pixel-wide picture lie outside its "
                                "{} bytes",
                                first_row, uint64_t{first_row} + rows, width, pixels.size()));
    }
    if (rows == 0 || width == 0) {
        return {};
    }
    const gpu::Procs& procs = device.procs();
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture->texture.get();
    destination.origin = {0, first_row, 0};
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{0, static_cast<uint32_t>(*row_bytes), rows};
    WGPUExtent3D size{width, rows, 1};
    return device.scoped("picture rows", [&] {
        procs.QueueWriteTexture(device.queue(), &destination, pixels.data() + *offset, *length,
                                &layout, &size);
    });
}

void upload_finished(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                     PictureUpload upload, StillClock::time_point now, const SayLine& say,
                     bool trace) {
    if (trace && say) {
        say(fmt::format("image: \"{}\" all on the card ({}x{})\n", upload.path, upload.width,
                        upload.height));
    }
    auto picture = std::make_shared<PictureTexture>();
    picture->width = upload.width;
    picture->height = upload.height;
    picture->bind_group = bind_picture(card.device, card.binding, upload.texture);
    picture->texture = std::move(upload.texture);
    upload.picture.decoded.pixels = {};
    store_picture_texture(stores, loading, upload.path, upload.picture, std::move(picture), false,
                          now);
}

bool finish_picture_upload(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                           const std::string& path, StillClock::time_point now,
                           const SayLine& say, bool trace) {
    const auto found = std::find_if(loading.uploads.begin(), loading.uploads.end(),
                                    [&](const PictureUpload& u) { return u.path == path; });
    if (found == loading.uploads.end()) {
        return false;
    }
    PictureUpload upload = std::move(*found);
    loading.uploads.erase(found);
    if (upload.rows_written < upload.height) {
        const auto written =
            write_picture_rows(card.device, upload.texture, upload.picture.decoded.pixels,
                               upload.width, upload.rows_written, upload.height - upload.rows_written);
        if (!written) {
            card.health.post_gpu_notice(written.error().message);
            install_picture_texture(card, stores, loading, path, std::move(upload.picture), now);
            return true;
        }
        upload.rows_written = upload.height;
    }
    upload_finished(card, stores, loading, std::move(upload), now, say, trace);
    return true;
}

void pour_picture_rows(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                       const PicturePaths& on_air_now, const PicturePaths& slideshow_upcoming,
                       StillClock::time_point now, const SayLine& say, bool trace) {
    if (loading.uploads.empty()) {
        return;
    }
    std::vector<PouringPicture> queue;
    for (const PictureUpload& u : loading.uploads) {
        queue.push_back({u.width, u.height, u.rows_written,
                         on_air_now.contains(u.path) || slideshow_upcoming.contains(u.path)});
    }
    std::vector<bool> refused(loading.uploads.size(), false);
    for (const RowsToWrite& write : plan_pouring(queue)) {
        PictureUpload& u = loading.uploads[write.picture];
        const auto written = write_picture_rows(card.device, u.texture, u.picture.decoded.pixels,
                                                u.width, write.first_row, write.rows);
        if (!written) {
            card.health.post_gpu_notice(written.error().message);
            refused[write.picture] = true;
            continue;
        }
        u.rows_written += write.rows;
    }
    std::vector<PictureUpload> waiting, complete, slow;
    for (size_t i = 0; i < loading.uploads.size(); ++i) {
        PictureUpload& u = loading.uploads[i];
        (refused[i] ? slow : u.rows_written >= u.height ? complete : waiting)
            .push_back(std::move(u));
    }
    loading.uploads = std::move(waiting);
    for (PictureUpload& u : complete) {
        upload_finished(card, stores, loading, std::move(u), now, say, trace);
    }
    for (PictureUpload& u : slow) {
        install_picture_texture(card, stores, loading, u.path, std::move(u.picture), now);
    }
}

}  // namespace tandra::render
