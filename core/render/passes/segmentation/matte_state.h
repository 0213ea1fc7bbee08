#pragma once
// One person matte on the renderer's device: its state buffer (the box on the card and the
// counters of where the person is), its parameter block, the two planes that alternate as
// previous and current matte, the guided filter's coefficients, a mask per network and the two
// slots that read the box back without the CPU ever waiting. `run_segmentation` records one run.

#include <array>
#include <atomic>
#include <memory>
#include <span>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/passes/segmentation/matte_plan.h"
#include "render/passes/segmentation/segment_network.h"
#include "render/passes/segmentation/segmentation_kit.h"

namespace tandra::render {

// The box networks (square, wide) and the whole-picture one.
struct MatteNetworks {
    std::shared_ptr<const SegmentNetwork> square;
    std::shared_ptr<const SegmentNetwork> wide;
    std::shared_ptr<const SegmentNetwork> probe;
};

inline constexpr uint32_t peek_pending = 0;
inline constexpr uint32_t peek_mapped = 1;
inline constexpr uint32_t peek_failed = 2;

// A 16-byte read-back of the box; free while it has no status cell. The cell is shared with
// the mapping's callback, which may run on any thread and writes it once.
struct MattePeekSlot {
    gpu::Owned<WGPUBuffer> buffer;
    std::shared_ptr<std::atomic<uint32_t>> status;
};

Result<std::array<MattePeekSlot, 2>> make_matte_peek_pair(gpu::Device& device);

struct MatteState {
    gpu::Owned<WGPUBuffer> state;   // 80 bytes: the box, then the counters
    gpu::Owned<WGPUBuffer> params;  // a `MatteParams`
    MatteCourse course;
    std::array<MattePeekSlot, 2> peeks;
    SegmentationSize work;
    SegmentationSize picture;          // as given
    std::array<GpuPicture, 2> planes;  // rgb the picture over each cell (sRGB), a the matte
    GpuPicture coefficients;           // a (rgb) and b: the guided result
    GpuPicture windows;                // each window's own coefficients
    GpuPicture square_mask;
    GpuPicture wide_mask;
    GpuPicture probe_mask;
};

// A matte for pictures of `width` x `height` on a grid of `matte_size` with `longest`; refused
// when a network is missing or the card refuses an object.
Result<std::unique_ptr<MatteState>> new_matte_state(gpu::Device& device, const SegmentationKit& kit,
                                                    const MatteNetworks& networks, uint32_t width,
                                                    uint32_t height, uint32_t longest);

Result<void> write_matte_params(gpu::Device& device, const MatteState& matte,
                                const MatteParams& params);

// The matte passes alone, in one compute pass "matte", with plane `course.plane` as the previous
// plane; `crop` is the mask of the box network that ran (or any box mask).
void record_matte_passes(gpu::Device& device, const SegmentationKit& kit, const MatteState& matte,
                         WGPUCommandEncoder encoder, WGPUTextureView picture, WGPUTextureView crop,
                         std::span<const MatteDispatch> dispatches);

// Takes the answers of finished read-backs (a believable box becomes the CPU's box) and, with a
// slot free, submits a copy of the card's box into it and asks for its mapping.
void take_matte_peeks(gpu::Device& device, MatteState& matte);

// One run into `encoder`: read-back, the plan, the block, the networks, the matte passes, and the
// plane index flipped. `picture` samples in linear light; `alpha` 0 straight, 1 premultiplied, 2
// none. After it, the matte is plane `course.plane`, or `coefficients` when guided.
Result<void> run_segmentation(MatteState& matte, gpu::Device& device, WGPUCommandEncoder encoder,
                              const SegmentationKit& kit, const MatteNetworks& networks,
                              WGPUTextureView picture, uint32_t alpha,
                              const MatteSettings& settings);

}  // namespace tandra::render
