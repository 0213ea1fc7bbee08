#pragma once
// The stinger players' current frames on the card, by video path, for the transition draw: a
// frame of a new size gets a new "stinger" texture, one of the same size is written into the
// texture it has. A frame whose pixels are fewer than its size needs, or whose texture can't be
// made, is skipped and the previous picture stays.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/gpu_picture.h"
#include "render/card/textures/texture_maker.h"
#include "render/passes/stingers/stinger_players.h"

namespace tandra::render {

class StingerPictures {
  public:
    StingerPictures(gpu::Device& device, GpuHealth& health, TextureLimits limits = {});

    bool upload(const std::string& path, const StingerFrame& frame);
    void drop(const std::string& path);
    std::optional<GpuPicture> picture(std::string_view path) const;
    // Every stinger's picture on the card, by file.
    const std::map<std::string, GpuPicture, std::less<>>& pictures() const { return pictures_; }

  private:
    gpu::Device& device_;
    GpuHealth& health_;
    TextureLimits limits_;
    std::map<std::string, GpuPicture, std::less<>> pictures_;
};

}  // namespace tandra::render
