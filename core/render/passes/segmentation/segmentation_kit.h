#pragma once
// The matte passes' shared objects on one device, made once per renderer: the bind group
// layouts "matte fuse" and "matte guided", the compute pipelines of both programs and the
// bilinear, edge-clamped sampler "matte" every sampled read of the passes goes through.

#include <array>
#include <memory>

#include "base/error.h"
#include "gpu/compute_procs.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/passes/segmentation/matte_plan.h"

namespace tandra::render {

struct SegmentationKit {
    const gpu::ComputeProcs* compute = nullptr;
    gpu::Owned<WGPUBindGroupLayout>
        fuse_layout;  // pic, sampler, prev, outp, crop, probe, state, params
    gpu::Owned<WGPUBindGroupLayout> guided_layout;             // gin, gout, params
    std::array<gpu::Owned<WGPUComputePipeline>, 5> pipelines;  // by `MattePass`
    gpu::Owned<WGPUSampler> sampler;

    WGPUComputePipeline pipeline(MattePass pass) const {
        return pipelines[static_cast<size_t>(pass)].get();
    }
};

// Refused, with the reason, when the card refuses any of them.
Result<std::shared_ptr<const SegmentationKit>> make_segmentation_kit(gpu::Device& device);

}  // namespace tandra::render
