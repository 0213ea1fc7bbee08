#include "selftest/harness/self_steps.h"

#include <memory>

namespace tandra::selftest {

StepFunction selfStep(std::function<void(const StepFunction& self, int step)> body) {
    auto steps = std::make_shared<std::function<void(int)>>();
    // Held weakly by itself: a strong hold would keep the chain alive for ever.
    *steps = [body = std::move(body), weak = std::weak_ptr<std::function<void(int)>>(steps)](int step) {
        if (const StepFunction self = weak.lock()) {
            body(self, step);
        }
    };
    return steps;
}

}  // namespace tandra::selftest
