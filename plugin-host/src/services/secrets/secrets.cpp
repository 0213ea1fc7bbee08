#include "services/secrets/secrets.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "main/outgoing.h"
#include "services/schema_builder.h"
#include "services/services_table.h"

namespace tandra::plugin_host {

namespace {

struct Answer {
    std::mutex lock;
    std::condition_variable came;
    bool answered = false;
    bool found = false;
    std::string value;
};

std::mutex pending_lock;
std::map<uint64_t, std::shared_ptr<Answer>> pending;
std::atomic<uint64_t> next_request{1};

}  // namespace

int32_t secret_read(const void* host, const void*, const TandraStr* key, uint8_t* buffer,
                    size_t capacity, size_t* out_length) {
    if (key == nullptr || !is_utf8(view_text(*key)) || host == nullptr || out_length == nullptr ||
        (buffer == nullptr && capacity > 0)) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    if (!on_control_thread()) {
        const char text[] = "secret_read is for the control thread (create, update, interact)";
        const TandraStr refusal{text, sizeof(text) - 1};
        report::error_report(host, &refusal);
        return TANDRA_STATUS_INVALID_STATE;
    }
    const uint64_t request = next_request.fetch_add(1);
    auto answer = std::make_shared<Answer>();
    {
        std::lock_guard lock(pending_lock);
        pending.emplace(request, answer);
    }
    (void)send_outgoing(plugin::protocol::SecretRequest{request, handle_instance(host),
                                                        std::string(view_text(*key))});
    bool answered = false;
    {
        std::unique_lock lock(answer->lock);
        answered = answer->came.wait_for(lock, secret_wait, [&] { return answer->answered; });
    }
    {
        std::lock_guard lock(pending_lock);
        pending.erase(request);
    }
    if (!answered) {
        return TANDRA_STATUS_TIMEOUT;
    }
    if (!answer->found) {
        return TANDRA_STATUS_NOT_FOUND;
    }
    *out_length = answer->value.size();
    if (answer->value.size() > capacity) {
        return TANDRA_STATUS_INVALID_PARAMS;
    }
    if (!answer->value.empty()) {
        std::memcpy(buffer, answer->value.data(), answer->value.size());
    }
    return 0;
}

void deliver_secret(uint64_t request, bool found, std::string value) {
    std::lock_guard lock(pending_lock);
    auto entry = pending.find(request);
    if (entry == pending.end()) {
        return;
    }
    std::shared_ptr<Answer> answer = std::move(entry->second);
    pending.erase(entry);
    std::lock_guard answer_lock(answer->lock);
    answer->answered = true;
    answer->found = found;
    if (found) {
        answer->value = std::move(value);
    }
    answer->came.notify_all();
}

}  // namespace tandra::plugin_host
