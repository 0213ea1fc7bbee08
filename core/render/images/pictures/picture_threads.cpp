#include "render/images/pictures/picture_threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tandra::render {

std::optional<NamedThread> start_named_thread(std::string name, std::function<void()> body) {
    try {
        return NamedThread(std::move(name), std::move(body));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

unsigned picture_worker_count(unsigned processors) {
    return processors == 0 ? 4 : std::clamp(processors, 2u, 4u);
}

}  // namespace tandra::render
