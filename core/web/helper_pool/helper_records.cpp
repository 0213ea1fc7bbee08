#include "web/helper_pool/helper_records.h"

#include <system_error>
#include <thread>

#include "base/thread.h"

namespace tandra::web {

ProfileInUse::~ProfileInUse() {
    std::string().swap(name);
    lock.reset();
}

HelperRetirement::~HelperRetirement() {
    release_web_helper_process(helper);
    profile.reset();
    folder.reset();
}

void run_helper_retirement(HelperRetirement job) {
    release_web_helper_process(job.helper);
    job.profile.reset();
    if (!job.folder) {
        return;
    }
    for (int attempt = 0; attempt < retirement_delete_tries; ++attempt) {
        std::error_code ec;
        if (!std::filesystem::exists(*job.folder, ec) && !ec) {
            return;
        }
        std::filesystem::remove_all(*job.folder, ec);
        if (!ec) {
            return;
        }
        std::this_thread::sleep_for(retirement_delete_pause);
    }
}

bool start_helper_retirement(HelperRetirement job) {
    try {
        std::thread([job = std::move(job)]() mutable {
            set_current_thread_name("tandra-web-quit");
            run_helper_retirement(std::move(job));
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;  // the job, if the thread never took it, is let go unrun
    }
}

HelperSlot::~HelperSlot() {
    helper.reset();
    label.reset();
    store_folder.reset();
    profile.reset();
}

}  // namespace tandra::web
