#pragma once
// The library functions for samplers, bind groups, pipeline layouts and vertex buffers, looked up
// in the library that gpu_library() has already loaded and checked (they are not in procs.h's
// table, which every device needs).

#include "base/error.h"
#include "gpu/binding_abi.h"
#include "gpu/library_procs.h"

namespace tandra::gpu {

#define TANDRA_BINDING_PROCS(X)                                                           \
    X(DeviceCreateSampler, WGPUSampler, (WGPUDevice, const WGPUSamplerDescriptor*))       \
    X(SamplerRelease, void, (WGPUSampler))                                                \
    X(DeviceCreateBindGroupLayout, WGPUBindGroupLayout,                                   \
      (WGPUDevice, const WGPUBindGroupLayoutDescriptor*))                                 \
    X(BindGroupLayoutRelease, void, (WGPUBindGroupLayout))                                \
    X(DeviceCreateBindGroup, WGPUBindGroup, (WGPUDevice, const WGPUBindGroupDescriptor*)) \
    X(BindGroupRelease, void, (WGPUBindGroup))                                            \
    X(DeviceCreatePipelineLayout, WGPUPipelineLayout,                                     \
      (WGPUDevice, const WGPUPipelineLayoutDescriptor*))                                  \
    X(PipelineLayoutRelease, void, (WGPUPipelineLayout))                                  \
    X(RenderPassEncoderSetBindGroup, void,                                                \
      (WGPURenderPassEncoder, uint32_t, WGPUBindGroup, size_t, const uint32_t*))          \
    X(RenderPassEncoderSetVertexBuffer, void,                                             \
      (WGPURenderPassEncoder, uint32_t, WGPUBuffer, uint64_t, uint64_t))

struct BindingProcs {
    TANDRA_BINDING_PROCS(TANDRA_LIBRARY_PROC_FIELD)
};

// Resolved once, after gpu_library() has loaded the library; a failure is remembered.
Result<const BindingProcs*> binding_procs();

}  // namespace tandra::gpu
