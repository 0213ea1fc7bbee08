#include <unistd.h>

#include "audio/application/application_listing.h"
#include "audio/application/processes/proc_process_list.h"

namespace tandra::audio {

OwnProcessIds own_process_ids() {
    // The parent is looked up once: a studio whose starter ended keeps the pid it had.
    static const uint32_t parent = proc_parent_pid(static_cast<uint32_t>(getpid())).value_or(0);
    return {static_cast<uint32_t>(getpid()), parent};
}

}  // namespace tandra::audio
