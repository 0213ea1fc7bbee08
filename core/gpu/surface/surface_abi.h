#pragma once
// Our own declarations of the library's window surfaces (an Xlib window or a Wayland surface as
// the source, what a surface offers an adapter, its configuration, the texture of its next frame),
// as the pinned build lays them out. Like webgpu_abi.h, every layout and value is exercised by a
// test.

#include <cstddef>
#include <cstdint>

#include "gpu/webgpu_abi.h"

extern "C" {

enum WGPUSurfaceSTypeValue : uint32_t {
    WGPUSType_SurfaceSourceXlibWindow = 0x00000006,
    WGPUSType_SurfaceSourceWaylandSurface = 0x00000007,
};

enum WGPUPresentModeValue : uint32_t {
    WGPUPresentMode_Undefined = 0,
    WGPUPresentMode_Fifo = 1,
    WGPUPresentMode_FifoRelaxed = 2,
    WGPUPresentMode_Immediate = 3,
    WGPUPresentMode_Mailbox = 4,
};

enum WGPUCompositeAlphaModeValue : uint32_t {
    WGPUCompositeAlphaMode_Auto = 0,
    WGPUCompositeAlphaMode_Opaque = 1,
    WGPUCompositeAlphaMode_Premultiplied = 2,
    WGPUCompositeAlphaMode_Unpremultiplied = 3,
    WGPUCompositeAlphaMode_Inherit = 4,
};

enum WGPUSurfaceGetCurrentTextureStatusValue : uint32_t {
    WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal = 1,
    WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal = 2,
    WGPUSurfaceGetCurrentTextureStatus_Timeout = 3,
    WGPUSurfaceGetCurrentTextureStatus_Outdated = 4,
    WGPUSurfaceGetCurrentTextureStatus_Lost = 5,
    WGPUSurfaceGetCurrentTextureStatus_Error = 6,
};

// Chained to a surface description: the X display connection (a Display*) and the window id.
typedef struct WGPUSurfaceSourceXlibWindow {
    WGPUChainedStruct chain;
    void* display;
    uint64_t window;
} WGPUSurfaceSourceXlibWindow;

// Chained to a surface description: the client's wl_display and the wl_surface to present into.
typedef struct WGPUSurfaceSourceWaylandSurface {
    WGPUChainedStruct chain;
    void* display;
    void* surface;
} WGPUSurfaceSourceWaylandSurface;

typedef struct WGPUSurfaceDescriptor {
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
} WGPUSurfaceDescriptor;

// Filled by the library; its arrays are freed with SurfaceCapabilitiesFreeMembers.
typedef struct WGPUSurfaceCapabilities {
    WGPUChainedStruct* nextInChain;
    WGPUFlags usages;
    size_t formatCount;
    const uint32_t* formats;
    size_t presentModeCount;
    const uint32_t* presentModes;
    size_t alphaModeCount;
    const uint32_t* alphaModes;
} WGPUSurfaceCapabilities;

typedef struct WGPUSurfaceConfiguration {
    WGPUChainedStruct* nextInChain;
    WGPUDevice device;
    uint32_t format;
    WGPUFlags usage;
    uint32_t width;
    uint32_t height;
    size_t viewFormatCount;
    const uint32_t* viewFormats;
    uint32_t alphaMode;
    uint32_t presentMode;
} WGPUSurfaceConfiguration;

typedef struct WGPUSurfaceTexture {
    WGPUChainedStruct* nextInChain;
    WGPUTexture texture;
    uint32_t status;
} WGPUSurfaceTexture;

}  // extern "C"
