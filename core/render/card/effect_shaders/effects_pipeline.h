#pragma once
// The pipelines of effect programs: a WGSL text with a vertex entry point "vs" that covers the
// target by itself and a fragment entry point "fs", drawn into RGBA8 unorm sRGB without blending.
// The built-in transition effects are made here too, and so are the programs of user shaders.

#include <string_view>

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::render {

// Compiles `wgsl` into a module labelled `label` (released once the pipeline is made) and makes
// the pipeline with the same label over `layout`. A text that does not compile fails with the
// compiler's messages ("label:line:column: ..."), a pipeline the library refuses with
// "pipeline label: ...".
Result<gpu::Owned<WGPURenderPipeline>> make_effects_pipeline(gpu::Device& device,
                                                             WGPUPipelineLayout layout,
                                                             std::string_view wgsl,
                                                             std::string_view label);

}  // namespace tandra::render
