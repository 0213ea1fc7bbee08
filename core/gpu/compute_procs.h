#pragma once
// The library functions for compute pipelines and passes and the buffer-to-buffer copy, looked up
// in the library that gpu_library() has already loaded and checked.

#include "base/error.h"
#include "gpu/compute_abi.h"
#include "gpu/library_procs.h"

namespace tandra::gpu {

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
    TANDRA_COMPUTE_PROCS(TANDRA_LIBRARY_PROC_FIELD)
};

// Resolved once, after gpu_library() has loaded the library; a failure is remembered.
Result<const ComputeProcs*> compute_procs();

}  // namespace tandra::gpu
