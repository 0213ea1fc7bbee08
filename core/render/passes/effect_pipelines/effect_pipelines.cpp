#include "render/passes/effect_pipelines/effect_pipelines.h"

#include <cassert>
#include <cstring>
#include <vector>

#include "gpu/text.h"

namespace tandra::render {
namespace {

// Empties the borrow flag however the call ends.
struct Borrow {
    explicit Borrow(bool& flag) : flag_(flag) {
        assert(!flag_ && "the effect pipelines are already borrowed");
        flag_ = true;
    }
    ~Borrow() { flag_ = false; }
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;

  private:
    bool& flag_;
};

}  // namespace

SharedPipeline EffectPipelines::get(std::string_view text, const EffectPipelineCompiler& compile) {
    const uint64_t key = effect_text_key(text);
    {
        Borrow borrow(borrowed_);
        if (auto found = pipelines_.find(key); found != pipelines_.end()) {
            return found->second;
        }
    }
    SharedPipeline made = compile ? compile(text) : nullptr;
    Borrow borrow(borrowed_);
    if (pipelines_.size() > effect_pipeline_limit) {
        pipelines_.clear();
    }
    pipelines_.emplace(key, made);
    return made;
}

EffectPipelineCompiler gpu_effect_compiler(gpu::Device& device, WGPUPipelineLayout layout) {
    return [&device, layout](std::string_view text) -> SharedPipeline {
        const gpu::Procs& procs = device.procs();
        auto made = device.scoped("shader effect", [&]() -> gpu::Owned<WGPURenderPipeline> {
            WGPUShaderSourceWGSL source{};
            source.chain.sType = WGPUSType_ShaderSourceWGSL;
            source.code = gpu::view_of(text);
            WGPUShaderModuleDescriptor module_descriptor{};
            module_descriptor.nextInChain = &source.chain;
            module_descriptor.label = gpu::view_of("shader effect");
            gpu::Owned module(procs.DeviceCreateShaderModule(device.raw(), &module_descriptor),
                              procs.ShaderModuleRelease);
            WGPUColorTargetState color{};
            color.format = WGPUTextureFormat_RGBA8UnormSrgb;
            color.writeMask = WGPUColorWriteMask_All;
            WGPUFragmentState fragment{};
            fragment.module = module.get();
            fragment.entryPoint = gpu::view_of("tandra_fs");
            fragment.targetCount = 1;
            fragment.targets = &color;
            WGPURenderPipelineDescriptor descriptor{};
            descriptor.label = gpu::view_of("shader effect");
            descriptor.layout = layout;
            descriptor.vertex.module = module.get();
            descriptor.vertex.entryPoint = gpu::view_of("tandra_vs");
            descriptor.primitive.topology = WGPUPrimitiveTopology_TriangleList;
            descriptor.primitive.frontFace = WGPUFrontFace_CCW;
            descriptor.primitive.cullMode = WGPUCullMode_None;
            descriptor.multisample.count = 1;
            descriptor.multisample.mask = 0xFFFFFFFF;
            descriptor.fragment = &fragment;
            return gpu::Owned(procs.DeviceCreateRenderPipeline(device.raw(), &descriptor),
                              procs.RenderPipelineRelease);
        });
        if (!made || !made->get()) {
            return nullptr;
        }
        return std::make_shared<const gpu::Owned<WGPURenderPipeline>>(std::move(*made));
    };
}

}  // namespace tandra::render
