#pragma once
// The library functions for window surfaces, looked up in the library that gpu_library() has
// already loaded and checked (only a program that presents to windows needs them).

#include "base/error.h"
#include "gpu/surface/surface_abi.h"

namespace tandra::gpu {

#define TANDRA_SURFACE_PROCS(X)                                                               \
    X(InstanceCreateSurface, WGPUSurface, (WGPUInstance, const WGPUSurfaceDescriptor*))       \
    X(SurfaceGetCapabilities, uint32_t, (WGPUSurface, WGPUAdapter, WGPUSurfaceCapabilities*)) \
    X(SurfaceCapabilitiesFreeMembers, void, (WGPUSurfaceCapabilities))                        \
    X(SurfaceConfigure, void, (WGPUSurface, const WGPUSurfaceConfiguration*))                 \
    X(SurfaceUnconfigure, void, (WGPUSurface))                                                \
    X(SurfaceGetCurrentTexture, void, (WGPUSurface, WGPUSurfaceTexture*))                     \
    X(SurfacePresent, void, (WGPUSurface))                                                    \
    X(SurfaceRelease, void, (WGPUSurface))

struct SurfaceProcs {
#define TANDRA_SURFACE_PROC_FIELD(name, ret, args) ret(*name) args = nullptr;
    TANDRA_SURFACE_PROCS(TANDRA_SURFACE_PROC_FIELD)
#undef TANDRA_SURFACE_PROC_FIELD
};

// Resolved once, after gpu_library() has loaded the library; a failure is remembered.
Result<const SurfaceProcs*> surface_procs();

}  // namespace tandra::gpu
