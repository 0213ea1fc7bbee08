#pragma once
// The core's renderer: the device and queue on the card it draws on, what it says about that
// card, the health record its device feeds, the frame transports it offers plug-in hosts, its
// built-in pipelines and fixed pictures, the YUV upload converter and the picture workers.
//
// The device belongs to the thread that made the renderer (see gpu/device.h): the renderer is
// used on that thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "render/health/gpu_health.h"
#include "render/pictures/picture_workers.h"
#include "render/renderer/drawing_card_report.h"
#include "render/shaders/builtin_pipelines.h"
#include "render/transport/transport_offer.h"
#include "render/yuv/yuv_upload.h"

namespace tandra::render {

// Members are released in reverse order: everything made on the device goes before it.
struct GpuRenderer {
    gpu::Adapter adapter;
    std::string adapter_description;  // "<adapter name> (<back end>)"
    DrawingCard card;
    std::shared_ptr<GpuHealth> health;
    gpu::Device device;
    TransportOffer transport;
    BuiltinPipelines pipelines;
    YuvUpload yuv;
    std::unique_ptr<PictureWorkers> pictures;
    uint64_t number = 0;  // unique in the process
};

}  // namespace tandra::render
