#pragma once
// The table of library functions the core calls, resolved once by name when the library loads.
// One list drives both the table and its loading, so a function can't be declared and left
// unresolved.

#include "gpu/webgpu_abi.h"

namespace tandra::gpu {

#define TANDRA_WGPU_PROCS(X)                                                                   \
    X(CreateInstance, WGPUInstance, (const WGPUInstanceDescriptor*))                           \
    X(InstanceRequestAdapter, WGPUFuture,                                                      \
      (WGPUInstance, const WGPURequestAdapterOptions*, WGPURequestAdapterCallbackInfo))        \
    X(InstanceWaitAny, uint32_t, (WGPUInstance, size_t, WGPUFutureWaitInfo*, uint64_t))        \
    X(InstanceProcessEvents, void, (WGPUInstance))                                             \
    X(InstanceRelease, void, (WGPUInstance))                                                   \
    X(AdapterGetInfo, uint32_t, (WGPUAdapter, WGPUAdapterInfo*))                               \
    X(AdapterInfoFreeMembers, void, (WGPUAdapterInfo))                                         \
    X(AdapterGetLimits, uint32_t, (WGPUAdapter, WGPULimits*))                                  \
    X(AdapterRequestDevice, WGPUFuture,                                                        \
      (WGPUAdapter, const WGPUDeviceDescriptor*, WGPURequestDeviceCallbackInfo))               \
    X(AdapterRelease, void, (WGPUAdapter))                                                     \
    X(DeviceGetQueue, WGPUQueue, (WGPUDevice))                                                 \
    X(DeviceGetLimits, uint32_t, (WGPUDevice, WGPULimits*))                                    \
    X(DevicePushErrorScope, void, (WGPUDevice, uint32_t))                                      \
    X(DevicePopErrorScope, WGPUFuture, (WGPUDevice, WGPUPopErrorScopeCallbackInfo))            \
    X(DeviceInjectError, void, (WGPUDevice, uint32_t, WGPUStringView))                         \
    X(DeviceForceLoss, void, (WGPUDevice, uint32_t, WGPUStringView))                           \
    X(DeviceTick, void, (WGPUDevice))                                                          \
    X(DeviceDestroy, void, (WGPUDevice))                                                       \
    X(DeviceRelease, void, (WGPUDevice))                                                       \
    X(DeviceCreateShaderModule, WGPUShaderModule,                                              \
      (WGPUDevice, const WGPUShaderModuleDescriptor*))                                         \
    X(ShaderModuleGetCompilationInfo, WGPUFuture,                                              \
      (WGPUShaderModule, WGPUCompilationInfoCallbackInfo))                                     \
    X(ShaderModuleRelease, void, (WGPUShaderModule))                                           \
    X(DeviceCreateBuffer, WGPUBuffer, (WGPUDevice, const WGPUBufferDescriptor*))               \
    X(BufferMapAsync, WGPUFuture,                                                              \
      (WGPUBuffer, WGPUFlags, size_t, size_t, WGPUBufferMapCallbackInfo))                      \
    X(BufferGetConstMappedRange, const void*, (WGPUBuffer, size_t, size_t))                    \
    X(BufferGetSize, uint64_t, (WGPUBuffer))                                                   \
    X(BufferUnmap, void, (WGPUBuffer))                                                         \
    X(BufferDestroy, void, (WGPUBuffer))                                                       \
    X(BufferRelease, void, (WGPUBuffer))                                                       \
    X(DeviceCreateTexture, WGPUTexture, (WGPUDevice, const WGPUTextureDescriptor*))            \
    X(TextureCreateView, WGPUTextureView, (WGPUTexture, const WGPUTextureViewDescriptor*))     \
    X(TextureGetWidth, uint32_t, (WGPUTexture))                                                \
    X(TextureGetHeight, uint32_t, (WGPUTexture))                                               \
    X(TextureGetFormat, uint32_t, (WGPUTexture))                                               \
    X(TextureDestroy, void, (WGPUTexture))                                                     \
    X(TextureRelease, void, (WGPUTexture))                                                     \
    X(TextureViewRelease, void, (WGPUTextureView))                                             \
    X(QueueWriteBuffer, void, (WGPUQueue, WGPUBuffer, uint64_t, const void*, size_t))          \
    X(QueueWriteTexture, void,                                                                 \
      (WGPUQueue, const WGPUTexelCopyTextureInfo*, const void*, size_t,                        \
       const WGPUTexelCopyBufferLayout*, const WGPUExtent3D*))                                 \
    X(QueueSubmit, void, (WGPUQueue, size_t, const WGPUCommandBuffer*))                        \
    X(QueueOnSubmittedWorkDone, WGPUFuture, (WGPUQueue, WGPUQueueWorkDoneCallbackInfo))        \
    X(QueueRelease, void, (WGPUQueue))                                                         \
    X(DeviceCreateCommandEncoder, WGPUCommandEncoder,                                          \
      (WGPUDevice, const WGPUCommandEncoderDescriptor*))                                       \
    X(CommandEncoderBeginRenderPass, WGPURenderPassEncoder,                                    \
      (WGPUCommandEncoder, const WGPURenderPassDescriptor*))                                   \
    X(CommandEncoderCopyTextureToBuffer, void,                                                 \
      (WGPUCommandEncoder, const WGPUTexelCopyTextureInfo*, const WGPUTexelCopyBufferInfo*,    \
       const WGPUExtent3D*))                                                                   \
    X(CommandEncoderCopyTextureToTexture, void,                                                \
      (WGPUCommandEncoder, const WGPUTexelCopyTextureInfo*, const WGPUTexelCopyTextureInfo*,   \
       const WGPUExtent3D*))                                                                   \
    X(CommandEncoderFinish, WGPUCommandBuffer,                                                 \
      (WGPUCommandEncoder, const WGPUCommandBufferDescriptor*))                                \
    X(CommandEncoderRelease, void, (WGPUCommandEncoder))                                       \
    X(CommandBufferRelease, void, (WGPUCommandBuffer))                                         \
    X(RenderPassEncoderSetPipeline, void, (WGPURenderPassEncoder, WGPURenderPipeline))         \
    X(RenderPassEncoderDraw, void, (WGPURenderPassEncoder, uint32_t, uint32_t, uint32_t,       \
                                    uint32_t))                                                 \
    X(RenderPassEncoderEnd, void, (WGPURenderPassEncoder))                                     \
    X(RenderPassEncoderRelease, void, (WGPURenderPassEncoder))                                 \
    X(DeviceCreateRenderPipeline, WGPURenderPipeline,                                          \
      (WGPUDevice, const WGPURenderPipelineDescriptor*))                                       \
    X(RenderPipelineRelease, void, (WGPURenderPipeline))

struct Procs {
#define TANDRA_WGPU_PROC_FIELD(name, ret, args) ret(*name) args = nullptr;
    TANDRA_WGPU_PROCS(TANDRA_WGPU_PROC_FIELD)
#undef TANDRA_WGPU_PROC_FIELD
};

}  // namespace tandra::gpu
