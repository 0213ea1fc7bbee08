#include "output/encoder_memory/failure_hook.h"

#include <memory>
#include <mutex>

namespace tandra {
namespace {

std::mutex hook_lock;
std::shared_ptr<const EncoderFailureHook> current_hook;

std::shared_ptr<const EncoderFailureHook> hook() {
    std::lock_guard lock(hook_lock);
    return current_hook;
}

}  // namespace

void set_encoder_failure_hook(EncoderFailureHook hook) {
    std::shared_ptr<const EncoderFailureHook> made;
    if (hook) {
        made = std::make_shared<const EncoderFailureHook>(std::move(hook));
    }
    std::lock_guard lock(hook_lock);
    current_hook = std::move(made);
}

bool encoder_failure_hook_set() {
    return hook() != nullptr;
}

void report_encoder_failure(const EncoderFailure& failure) {
    if (const std::shared_ptr<const EncoderFailureHook> set = hook()) {
        (*set)(failure);
    }
}

}  // namespace tandra
