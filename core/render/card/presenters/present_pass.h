#pragma once
// The present pass: one draw that fills a window surface's texture with opaque black, the canvas
// frame placed as the view says (partly covered edge pixels blended with the front end's
// underlay) and the overlay composed on top. Made once per presenter, used on the device's
// thread only.

#include <cstdint>
#include <optional>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/card/presenters/present_layout.h"
#include "render/card/presenters/present_shared.h"

namespace tandra::present {

// Where the shader reads the per-row source positions: a storage buffer, or, on devices whose
// fragment stage has no storage buffers, a texture holding each entry's four bytes.
enum class RowTable { Storage, Texture };

// The texture form holds this many entries a texture row.
inline constexpr uint32_t present_rows_per_texel_row = 1024;

struct PresentPipeline {
    RowTable row_table = RowTable::Storage;
    gpu::Owned<WGPUShaderModule> module;
    gpu::Owned<WGPUBindGroupLayout> group_layout;
    gpu::Owned<WGPUPipelineLayout> layout;
    gpu::Owned<WGPURenderPipeline> pipeline;
    gpu::Owned<WGPUBuffer> uniforms;
    gpu::Owned<WGPUBuffer> rows;
    uint64_t rows_size = 0;  // bytes, in either form
    gpu::Owned<WGPUTexture> rows_texture;
    gpu::Owned<WGPUTexture> overlay;
    gpu::Owned<WGPUTexture> underlay;
    gpu::Owned<WGPUTexture> blank_frame;    // rgba8unorm, transparent black
    gpu::Owned<WGPUTexture> blank_picture;  // bgra8unorm, transparent black
};

inline constexpr uint64_t present_rows_first_size = 4096;

// `format`: the surface's, bgra8unorm or rgba8unorm.
Result<PresentPipeline> make_present_pipeline(gpu::Device& device, uint32_t format,
                                              RowTable rows = RowTable::Storage);

// The texture form where the adapter's fragment stage has no storage buffers.
RowTable row_table_for(uint32_t fragment_storage_buffers);

enum class PictureSlot { Overlay, Underlay };

// None drops the slot's texture; a picture too short for its size leaves the texture as it was.
Result<void> upload_picture_texture(gpu::Device& device, PresentPipeline& pipeline,
                                    PictureSlot slot, const PresentPicture* picture);

// Records the pass filling `target` into `encoder`.
Result<void> record_present_pass(gpu::Device& device, PresentPipeline& pipeline,
                                 WGPUCommandEncoder encoder, WGPUTextureView target,
                                 const PresentView& view, const std::optional<PresentFrame>& frame);

}  // namespace tandra::present
