#pragma once
// A frame just composed: the encoder it was drawn with, not yet finished, and its picture. The
// steps after drawing (presenting, reading back) record into the same encoder and submit once.

#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"

namespace tandra::render {

struct ComposedFrame {
    gpu::Owned<WGPUCommandEncoder> encoder;
    GpuPicture picture;
};

}  // namespace tandra::render
