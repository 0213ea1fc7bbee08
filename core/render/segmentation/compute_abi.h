#pragma once
// Declarations of the GPU library's compute pipelines and passes and its buffer-to-buffer copy,
// beside gpu/binding_abi.h, with the functions that use them, looked up in the library that
// gpu_library() has already loaded. Layouts and values are facts of the pinned build; the
// segmentation network's tests run every one of them on the card.

#include "base/error.h"
#include "gpu/binding_abi.h"

extern "C" {

typedef struct WGPUComputePipelineImpl* WGPUComputePipeline;
typedef struct WGPUComputePassEncoderImpl* WGPUComputePassEncoder;

constexpr WGPUFlags WGPUShaderStage_Compute = 0x4;
constexpr uint32_t WGPUBufferBindingType_Storage = 3;
constexpr uint32_t WGPUStorageTextureAccess_WriteOnly = 2;

typedef struct WGPUComputeState {
    WGPUChainedStruct* nextInChain;
    WGPUShaderModule module;
    WGPUStringView entryPoint;
    size_t constantCount;
    const WGPUConstantEntry* constants;
} WGPUComputeState;

typedef struct WGPUComputePipelineDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    WGPUPipelineLayout layout;
    WGPUComputeState compute;
} WGPUComputePipelineDescriptor;

typedef struct WGPUComputePassDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    const void* timestampWrites;  // not used
} WGPUComputePassDescriptor;

}  // extern "C"

namespace tandra::render {

#define TANDRA_COMPUTE_PROCS(X)                                                           \
    X(DeviceCreateComputePipeline, WGPUComputePipeline,                                   \
      (WGPUDevice, const WGPUComputePipelineDescriptor*))                                 \
    X(ComputePipelineRelease, void, (WGPUComputePipeline))                                \
    X(CommandEncoderBeginComputePass, WGPUComputePassEncoder,                             \
      (WGPUCommandEncoder, const WGPUComputePassDescriptor*))                             \
    X(ComputePassEncoderSetPipeline, void, (WGPUComputePassEncoder, WGPUComputePipeline)) \
    X(ComputePassEncoderSetBindGroup, void,                                               \
      (WGPUComputePassEncoder, uint32_t, WGPUBindGroup, size_t, const uint32_t*))         \
    X(ComputePassEncoderDispatchWorkgroups, void,                                         \
      (WGPUComputePassEncoder, uint32_t, uint32_t, uint32_t))                             \
    X(ComputePassEncoderEnd, void, (WGPUComputePassEncoder))                              \
    X(ComputePassEncoderRelease, void, (WGPUComputePassEncoder))                          \
    X(CommandEncoderCopyBufferToBuffer, void,                                             \
      (WGPUCommandEncoder, WGPUBuffer, uint64_t, WGPUBuffer, uint64_t, uint64_t))

struct ComputeProcs {
#define TANDRA_COMPUTE_PROC_FIELD(name, ret, args) ret(*name) args = nullptr;
    TANDRA_COMPUTE_PROCS(TANDRA_COMPUTE_PROC_FIELD)
#undef TANDRA_COMPUTE_PROC_FIELD
};

// Resolved once, after gpu_library() has loaded the library; a failure is remembered.
Result<const ComputeProcs*> compute_procs();

}  // namespace tandra::render
