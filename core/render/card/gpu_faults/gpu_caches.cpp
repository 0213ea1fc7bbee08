#include "render/card/gpu_faults/gpu_caches.h"

namespace tandra::render {

void release_gpu_caches(const GpuCacheHooks& hooks) {
    for (const std::function<void()>* hook :
         {&hooks.clear_frame_entries, &hooks.clear_effects_results,
          &hooks.clear_slideshow_results, &hooks.clear_background_removal,
          &hooks.trim_to_used}) {
        if (*hook) {
            (*hook)();
        }
    }
}

}  // namespace tandra::render
