#include "media/capture/carried_sound.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tandra {
namespace {

struct CarriedSound {
    std::mutex mutex;  // "carried sound"
    std::vector<Uuid> sources;
};

CarriedSound& carried() {
    static CarriedSound shared;
    return shared;
}

}  // namespace

bool sound_carried(const Uuid& source) {
    CarriedSound& set = carried();
    std::lock_guard hold(set.mutex);
    return std::find(set.sources.begin(), set.sources.end(), source) != set.sources.end();
}

void set_sound_carried(const Uuid& source, bool is_carried) {
    CarriedSound& set = carried();
    std::lock_guard hold(set.mutex);
    std::erase(set.sources, source);
    if (is_carried) {
        set.sources.push_back(source);
    }
}

}  // namespace tandra
