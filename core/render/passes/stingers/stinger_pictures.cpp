#include "render/passes/stingers/stinger_pictures.h"

#include "gpu/transfer.h"

namespace tandra::render {

StingerPictures::StingerPictures(gpu::Device& device, GpuHealth& health, TextureLimits limits)
    : device_(device), health_(health), limits_(std::move(limits)) {}

bool StingerPictures::upload(const std::string& path, const StingerFrame& frame) {
    const uint64_t needed = uint64_t{frame.width} * frame.height * 4;
    if (frame.width == 0 || frame.height == 0 || frame.pixels.size() < needed) {
        return false;  // never read past what the frame holds
    }
    GpuPicture picture;
    if (auto held = pictures_.find(path); held != pictures_.end() &&
                                          held->second->spec.width == frame.width &&
                                          held->second->spec.height == frame.height) {
        picture = held->second;
    } else {
        TextureSpec spec;
        spec.label = "stinger";
        spec.width = frame.width;
        spec.height = frame.height;
        spec.usage =
            WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc;
        picture = make_texture_with_limits(device_, health_, limits_, spec);
        if (!picture) {
            return false;
        }
    }
    if (!gpu::write_texture(device_, picture->texture.get(), frame.pixels, frame.width * 4)) {
        return false;
    }
    pictures_[path] = std::move(picture);
    return true;
}

void StingerPictures::drop(const std::string& path) {
    pictures_.erase(path);
}

std::optional<GpuPicture> StingerPictures::picture(std::string_view path) const {
    const auto found = pictures_.find(path);
    if (found == pictures_.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace tandra::render
