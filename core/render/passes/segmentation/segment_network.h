#pragma once
// A segmentation network on the renderer's device: its values and weights in storage buffers,
// the step record of every dispatch in one uniform buffer (picked by a dynamic offset), and one
// compute pipeline per kernel. Made once per model and never changed; a run records one compute
// pass and writes no buffer, so recording costs the frame nothing but commands. All runs of one
// network share its values, so they are recorded one after another.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"
#include "gpu/compute_procs.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/passes/segmentation/segment_lowering.h"

namespace tandra::render {

class SegmentNetwork {
  public:
    const SegmentLowering& lowering() const { return lowering_; }
    uint32_t width() const { return lowering_.width; }
    uint32_t height() const { return lowering_.height; }
    WGPUBuffer values() const { return values_.get(); }

    // One run: `picture` (a view that samples in linear light; `alpha` 0 straight, 1
    // premultiplied, 2 none, above 2 as 2), or with `region` the box whose x0, y0, x1, y1 (as
    // fractions of the picture) are the first four floats of `state`, averaged down into the
    // network's input, every step, and into `mask` (a view of a texture of `make_segment_mask`)
    // the input's sRGB colour with the person mask in alpha.
    void record_region(WGPUCommandEncoder encoder, WGPUTextureView picture, uint32_t alpha,
                       WGPUBuffer state, bool region, WGPUTextureView mask) const;
    // A run over the whole picture.
    void record_run(WGPUCommandEncoder encoder, WGPUTextureView picture, uint32_t alpha,
                    WGPUTextureView mask) const;
    // The network's steps alone, over whatever its input value holds.
    void record_steps(WGPUCommandEncoder encoder) const;

  private:
    friend Result<std::shared_ptr<SegmentNetwork>> make_segment_network(
        gpu::Device& device, const segmentation::SegmentPlan& plan);
    void dispatch_steps(WGPUComputePassEncoder pass) const;
    void bind_step(WGPUComputePassEncoder pass, uint32_t step) const;

    gpu::Device* device_ = nullptr;
    const gpu::ComputeProcs* compute_ = nullptr;
    SegmentLowering lowering_;
    uint32_t step_stride_ = 256;
    gpu::Owned<WGPUBuffer> values_;
    gpu::Owned<WGPUBuffer> weights_;
    gpu::Owned<WGPUBuffer> steps_;
    gpu::Owned<WGPUBuffer> whole_box_;  // the region of a run over the whole picture
    gpu::Owned<WGPUBindGroupLayout> layout_;
    gpu::Owned<WGPUBindGroupLayout> picture_layout_;
    gpu::Owned<WGPUBindGroup> group_;
    gpu::Owned<WGPUSampler> sampler_;
    std::array<gpu::Owned<WGPUComputePipeline>, segment_kernel_count> kernels_;
};

// Lowers the plan and makes its objects on `device`; refused, with the reason, when the plan
// cannot run safely or the card refuses an object (the buffers are checked against its limits
// first).
Result<std::shared_ptr<SegmentNetwork>> make_segment_network(gpu::Device& device,
                                                             const segmentation::SegmentPlan& plan);

// The network's mask: its width x height, RGBA 8-bit, written by a run and sampled as a matte.
Result<GpuPicture> make_segment_mask(gpu::Device& device, const SegmentNetwork& network);

// Every value of the network as the card holds it now (waits for the queue).
Result<std::vector<float>> read_segment_values(gpu::Device& device, const SegmentNetwork& network);

// The first `bytes` of `buffer` (which allows copying from) as the card holds them now (waits
// for the queue).
Result<std::vector<uint8_t>> read_gpu_buffer(gpu::Device& device, WGPUBuffer buffer,
                                             uint64_t bytes);

}  // namespace tandra::render
