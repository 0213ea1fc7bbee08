#pragma once
// Declarations of the GPU library's compute pipelines and passes, beside binding_abi.h. Layouts
// and values are facts of the pinned build; the segmentation network's tests run every one of
// them on the card.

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
