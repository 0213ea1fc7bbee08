#include "clock/renderer_jobs.h"

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tandra::clock {

bool renderer_may_answer(ClockShared& shared) {
    const auto slot = shared.renderer_slot.try_lenient();
    return !slot || **slot;
}

Result<DrawnFrame> draw_on_clock_thread(ClockShared& shared, RendererJob job,
                                        std::chrono::milliseconds patience) {
    // While the renderer is still being made the clock thread runs no jobs: waiting for it would
    // turn a slow start (shaders compiled for the first time) into "did not answer".
    if (!renderer_may_answer(shared)) {
        return fail(std::string(gpu_still_starting));
    }
    auto answer = std::make_shared<std::promise<Result<DrawnFrame>>>();
    std::future<Result<DrawnFrame>> future = answer->get_future();
    shared.renderer_jobs.strict()->push_back([answer,
                                              job = std::move(job)](ProgramRenderer* renderer) {
        try {
            answer->set_value(renderer ? job(*renderer)
                                       : Result<DrawnFrame>(fail(std::string(gpu_still_starting))));
        } catch (const std::exception& e) {
            answer->set_value(fail(e.what()));
        }
    });
    if (future.wait_for(patience) != std::future_status::ready) {
        return fail("the renderer did not answer");
    }
    return future.get();
}

void run_renderer_jobs(ClockShared& shared) {
    (void)shared.stop.take_work();  // the jobs taken now are the work that woke the clock
    std::vector<PostedJob> jobs;
    {
        auto posted = shared.renderer_jobs.strict();
        jobs.swap(*posted);
    }
    for (PostedJob& job : jobs) {
        auto renderer = shared.renderer_slot.lenient();
        job(renderer->get());
    }
}

}  // namespace tandra::clock
