#include "services/requests/service_holder.h"

namespace tandra {

bool ServiceHolder::set(std::shared_ptr<orbisk::StreamingService> client) {
    std::lock_guard hold(lock_);
    if (client_ || !client) {
        return false;
    }
    client_ = std::move(client);
    return true;
}

std::shared_ptr<orbisk::StreamingService> ServiceHolder::get() const {
    std::lock_guard hold(lock_);
    return client_;
}

ServiceHolder& service_holder() {
    static ServiceHolder* const holder = new ServiceHolder();  // never destroyed: threads use it to the end
    return *holder;
}

}  // namespace tandra
