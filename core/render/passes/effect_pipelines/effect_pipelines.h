#pragma once
// Render pipelines made from wrapped shader texts, each text compiled once and kept by its key.
// A refused text is kept too, so it is not compiled again. When an insert finds more than 64
// entries the whole map is emptied: a stream of distinct texts can't fill the card.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "gpu/device.h"
#include "gpu/owned.h"
#include "render/passes/shader_check/shader_text_key.h"

namespace tandra::render {

using SharedPipeline = std::shared_ptr<const gpu::Owned<WGPURenderPipeline>>;

// Makes the pipeline of a wrapped text; null when the library refuses it.
using EffectPipelineCompiler = std::function<SharedPipeline(std::string_view text)>;

inline constexpr size_t effect_pipeline_limit = 64;

class EffectPipelines {
  public:
    // The kept entry of the text's key (null: refused), or `compile`'s answer, kept.
    SharedPipeline get(std::string_view text, const EffectPipelineCompiler& compile);

    size_t size() const { return pipelines_.size(); }

  private:
    std::unordered_map<uint64_t, SharedPipeline> pipelines_;
    bool borrowed_ = false;  // a compile that asked for a pipeline again would be a fault
};

// Compiles on `device` inside an error scope: the module and pipeline "shader effect", vertex
// "tandra_vs", fragment "tandra_fs" into one Rgba8UnormSrgb target without blending, on the
// renderer's "shader effects" layout.
EffectPipelineCompiler gpu_effect_compiler(gpu::Device& device, WGPUPipelineLayout layout);

}  // namespace tandra::render
