#pragma once
// The one routine through which the renderer runs its filter program: one full-screen pass from
// an input picture (and, for some modes, a second and a third) into a new pass target, with the
// 128-byte parameter block saying which mode runs and how. Recorded into the frame's encoder.

#include <cstdint>
#include <memory>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "render/card/shaders/filter_program.h"
#include "render/card/textures/gpu_picture.h"
#include "render/passes/filter_passes/pass_target.h"

namespace tandra::render {

// A drawn picture: the size of its target (the asked size held to 1 ... the pass limit on each
// side), its bind group (the target's view and the shared sampler in
// the picture layout, ready for group 0, 2 or 3 of a later pass) and the target kept with it.
struct PassOutput {
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const gpu::Owned<WGPUBindGroup>> group;
    GpuPicture texture;

    WGPUBindGroup bind_group() const { return group ? group->get() : nullptr; }
};

// a = (mode, alpha kind, 1 / width, 1 / height) with a side of 0 counted as 1, d = (1, 0, 0, 0)
// and m0 to m3 the rows of the identity: the block most passes start from.
FilterParams pass_params(float mode, float alpha_kind, uint32_t width, uint32_t height);

// `second` and `third` null: the input is bound in their place. Never fails: a refused parameter
// upload binds a zero-filled block (mode 0), a refused target is 1 x 1 and the output still
// reports the size asked of the card; errors while recording go to the device's error handling.
PassOutput filter_pass(PassRenderer& renderer, WGPUCommandEncoder encoder, WGPUBindGroup input,
                       WGPUBindGroup second, WGPUBindGroup third, const FilterParams& params,
                       uint32_t width, uint32_t height);

}  // namespace tandra::render
