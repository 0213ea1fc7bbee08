#pragma once
// The virtual camera on this system: a v4l2loopback device, found among the video devices by its
// driver, takes the main canvas's pictures as packed 4:2:2 through the clock's camera slot (lock
// "vcam"). Where there is no such device the camera is not available; the system's camera
// module cannot be set up from the studio.

#include <cstdint>

#include "clock/clock_shared.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::live {

struct VcamSize {
    uint32_t width = 2;
    uint32_t height = 2;
    friend bool operator==(const VcamSize&, const VcamSize&) = default;
};

// The canvas's size, brought down to 1080 lines keeping its shape, each side even and at least 2.
VcamSize vcam_size(uint32_t width, uint32_t height);

// {"ready":true} or {"error": sentence, "needs_setup": false}.
json::Value vcam_ready();
// {"ok":true} where a device is there, else the same fault.
json::Value vcam_setup();
// {"device","height","ok":true,"width"}, or an error ("the virtual camera is already on", "no
// canvas", the fault).
json::Value vcam_start(clock::ClockShared& shared, const ModelState& model);
// "device","dropped","error","frames","height","width"; null while off.
json::Value vcam_status(clock::ClockShared& shared);
// "device","dropped","error","frames"; {"error":"the virtual camera is off"} while off.
json::Value vcam_stop(clock::ClockShared& shared);

}  // namespace tandra::live
