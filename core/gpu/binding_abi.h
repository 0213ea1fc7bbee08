#pragma once
// Declarations of the GPU library's samplers, bind groups, pipeline layouts and vertex buffers,
// beside webgpu_abi.h. Layouts and values are facts of the pinned build (see gpu/library.h); each
// one is exercised by a test that draws through it.

#include <cstddef>
#include <cstdint>

#include "gpu/webgpu_abi.h"

extern "C" {

typedef struct WGPUSamplerImpl* WGPUSampler;
typedef struct WGPUBindGroupLayoutImpl* WGPUBindGroupLayout;
typedef struct WGPUBindGroupImpl* WGPUBindGroup;

constexpr WGPUFlags WGPUShaderStage_Vertex = 0x1;
constexpr WGPUFlags WGPUShaderStage_Fragment = 0x2;
constexpr WGPUFlags WGPUBufferUsage_Vertex = 0x20;
constexpr WGPUFlags WGPUBufferUsage_Storage = 0x80;

enum WGPUBlendOperationMoreValue : uint32_t {
    WGPUBlendOperation_ReverseSubtract = 3,
    WGPUBlendOperation_Min = 4,
    WGPUBlendOperation_Max = 5,
};
enum WGPUBlendFactorMoreValue : uint32_t {
    WGPUBlendFactor_OneMinusSrc = 4,
    WGPUBlendFactor_Dst = 7,
};

enum WGPUAddressModeValue : uint32_t { WGPUAddressMode_ClampToEdge = 1 };
enum WGPUFilterModeValue : uint32_t { WGPUFilterMode_Nearest = 1, WGPUFilterMode_Linear = 2 };
enum WGPUMipmapFilterModeValue : uint32_t { WGPUMipmapFilterMode_Nearest = 1 };
// 0 in every binding kind means "not this kind".
enum WGPUBufferBindingTypeValue : uint32_t {
    WGPUBufferBindingType_Uniform = 2,
    WGPUBufferBindingType_ReadOnlyStorage = 4,
};
enum WGPUSamplerBindingTypeValue : uint32_t { WGPUSamplerBindingType_Filtering = 2 };
enum WGPUTextureSampleTypeValue : uint32_t { WGPUTextureSampleType_Float = 2 };

typedef struct WGPUSamplerDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    uint32_t addressModeU;
    uint32_t addressModeV;
    uint32_t addressModeW;
    uint32_t magFilter;
    uint32_t minFilter;
    uint32_t mipmapFilter;
    float lodMinClamp;
    float lodMaxClamp;
    uint32_t compare;
    uint16_t maxAnisotropy;
} WGPUSamplerDescriptor;

typedef struct WGPUBufferBindingLayout {
    WGPUChainedStruct* nextInChain;
    uint32_t type;
    WGPUBool hasDynamicOffset;
    uint64_t minBindingSize;
} WGPUBufferBindingLayout;

typedef struct WGPUSamplerBindingLayout {
    WGPUChainedStruct* nextInChain;
    uint32_t type;
} WGPUSamplerBindingLayout;

typedef struct WGPUTextureBindingLayout {
    WGPUChainedStruct* nextInChain;
    uint32_t sampleType;
    uint32_t viewDimension;
    WGPUBool multisampled;
} WGPUTextureBindingLayout;

typedef struct WGPUStorageTextureBindingLayout {
    WGPUChainedStruct* nextInChain;
    uint32_t access;
    uint32_t format;
    uint32_t viewDimension;
} WGPUStorageTextureBindingLayout;

typedef struct WGPUBindGroupLayoutEntry {
    WGPUChainedStruct* nextInChain;
    uint32_t binding;
    WGPUFlags visibility;
    uint32_t bindingArraySize;
    WGPUBufferBindingLayout buffer;
    WGPUSamplerBindingLayout sampler;
    WGPUTextureBindingLayout texture;
    WGPUStorageTextureBindingLayout storageTexture;
} WGPUBindGroupLayoutEntry;

typedef struct WGPUBindGroupLayoutDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    size_t entryCount;
    const WGPUBindGroupLayoutEntry* entries;
} WGPUBindGroupLayoutDescriptor;

typedef struct WGPUBindGroupEntry {
    WGPUChainedStruct* nextInChain;
    uint32_t binding;
    WGPUBuffer buffer;
    uint64_t offset;
    uint64_t size;
    WGPUSampler sampler;
    WGPUTextureView textureView;
} WGPUBindGroupEntry;

typedef struct WGPUBindGroupDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    WGPUBindGroupLayout layout;
    size_t entryCount;
    const WGPUBindGroupEntry* entries;
} WGPUBindGroupDescriptor;

typedef struct WGPUPipelineLayoutDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    size_t bindGroupLayoutCount;
    const WGPUBindGroupLayout* bindGroupLayouts;
    uint32_t immediateSize;
} WGPUPipelineLayoutDescriptor;

enum WGPUVertexStepModeValue : uint32_t { WGPUVertexStepMode_Vertex = 1 };
enum WGPUVertexFormatValue : uint32_t {
    WGPUVertexFormat_Float32 = 0x1C,
    WGPUVertexFormat_Float32x2 = 0x1D,
    WGPUVertexFormat_Float32x4 = 0x1F,
    WGPUVertexFormat_Uint32 = 0x20,
};

typedef struct WGPUVertexAttribute {
    WGPUChainedStruct* nextInChain;
    uint32_t format;
    uint64_t offset;
    uint32_t shaderLocation;
} WGPUVertexAttribute;

typedef struct WGPUVertexBufferLayout {
    WGPUChainedStruct* nextInChain;
    uint32_t stepMode;
    uint64_t arrayStride;
    size_t attributeCount;
    const WGPUVertexAttribute* attributes;
} WGPUVertexBufferLayout;

}  // extern "C"

#define WGPU_WHOLE_SIZE UINT64_MAX
