#include "render/sources/web_pages/web_page_source_step.h"

#include "render/sources/web_pages/web_page_policy.h"

namespace tandra::render {

void web_page_source_step(SourceStepCall& call, const Source& source, const WebPageStepKit& kit) {
    CardPageUploads uploads(kit.context);
    WebPageServices services{kit.engine, uploads, page_memory_latch(), web_page_switches_now()};
    services.make_slots = [&](uint32_t width, uint32_t height) {
        return make_shared_slot_set(
            kit.context.device, width, height, "web page slot",
            {/*DXGI_FORMAT_B8G8R8A8_UNORM*/ 87, WGPUTextureFormat_BGRA8Unorm});
    };
    services.sound = kit.sound;
    services.clock = kit.clock;
    services.running_pages = kit.running_pages;
    web_page_policy_step({source, call.runtime, call.live, call.sets, call.state, kit.canvas_rate},
                         services, call.state.stats);
}

}  // namespace tandra::render
