#pragma once
// The core's renderer: the device and queue on the card it draws on, what it says about that
// card, the health record its device feeds, the frame transports it offers plug-in hosts, its
// built-in pipelines and fixed pictures, the YUV upload converter and the still pictures (their
// stores, readers and file watch).
//
// The device belongs to the thread that made the renderer (see gpu/device.h): the renderer is
// used on that thread only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "render/card/health/gpu_health.h"
#include "render/card/renderer/drawing_card_report.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/transport/transport_offer.h"
#include "render/card/yuv/yuv_upload.h"
#include "render/images/images_phase/still_pictures.h"

namespace tandra::render {

// Marks the moment a renderer lets its device go on purpose: the library then reports the end
// of the device through its loss callback, which must not be taken for a lost device.
class DeviceLetGo {
  public:
    DeviceLetGo() = default;
    DeviceLetGo(DeviceLetGo&&) noexcept = default;
    DeviceLetGo& operator=(DeviceLetGo&&) noexcept = default;
    ~DeviceLetGo() {
        if (flag_) {
            *flag_ = true;
        }
    }
    // For the loss callback: set once the renderer is going.
    std::shared_ptr<const std::atomic<bool>> flag() const { return flag_; }

  private:
    std::shared_ptr<std::atomic<bool>> flag_ = std::make_shared<std::atomic<bool>>(false);
};

// Members are released in reverse order: everything made on the device goes before it.
struct GpuRenderer {
    gpu::Adapter adapter;
    std::string adapter_description;  // "<adapter name> (<back end>)"
    DrawingCard card;
    std::shared_ptr<GpuHealth> health;
    gpu::Device device;
    DeviceLetGo letting_go;  // released just before the device
    TransportOffer transport;
    BuiltinPipelines pipelines;
    YuvUpload yuv;
    // Behind a pointer: the readers' threads keep its address.
    std::unique_ptr<StillPictures> pictures;
    uint64_t number = 0;  // unique in the process
};

}  // namespace tandra::render
