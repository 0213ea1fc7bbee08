#include "media/proxies/proxy_jobs.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <utility>

#include "base/thread.h"
#include "media/proxies/make_proxy.h"
#include "media/proxies/proxy_key.h"
#include "media/proxies/proxy_names.h"

namespace tandra {
namespace fs = std::filesystem;
namespace {

// The path with "\" read as a separator too, so both spellings of one path are one key.
fs::path as_path(const std::string& source) {
    std::string forward = source;
    for (char& c : forward) {
        if (c == '\\') {
            c = '/';
        }
    }
    return fs::path(forward);
}

}  // namespace

bool operator<(const ProxyKey& a, const ProxyKey& b) {
    const int sources = as_path(a.source).compare(as_path(b.source));
    if (sources != 0) {
        return sources < 0;
    }
    return std::tie(a.length, a.modified, a.height, a.crop) <
           std::tie(b.length, b.modified, b.height, b.crop);
}

ProxyJobs::ProxyJobs(fs::path folder, ProxyMaker make)
    : folder_(std::move(folder)), make_(std::move(make)) {
    for (int worker = 0; worker < 2; ++worker) {
        try {
            workers_.emplace_back([this, worker](std::stop_token stop) {
                set_current_thread_name("tandra-proxy-" + std::to_string(worker));
                work(stop);
            });
        } catch (const std::system_error&) {
            // Without workers the jobs stay pending.
        }
    }
}

ProxyJobs::~ProxyJobs() {
    for (std::jthread& worker : workers_) {
        worker.request_stop();
    }
    queued_.notify_all();
    workers_.clear();
}

ProxyStatus ProxyJobs::request(const std::string& source, uint64_t length,
                               std::optional<fs::file_time_type> modified, uint32_t height,
                               std::array<double, 4> crop) {
    ProxyKey key{source, length, modified, height, pack_crop(crop)};
    std::lock_guard hold(lock_);
    if (const auto found = statuses_.find(key); found != statuses_.end()) {
        return found->second;
    }
    statuses_.emplace(key, proxy_statuses::Pending{});
    queue_.push_back(std::move(key));
    queued_.notify_one();
    return proxy_statuses::Pending{};
}

void ProxyJobs::work(std::stop_token stop) {
    for (;;) {
        ProxyKey job;
        {
            std::unique_lock hold(lock_);
            if (!queued_.wait(hold, stop, [&] { return !queue_.empty(); })) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        ProxyStatus status = run(job);
        if (const auto* failed = std::get_if<proxy_statuses::Failed>(&status)) {
            std::fprintf(stderr, "[clip-wall] no proxy for \"%s\": %s\n", job.source.c_str(),
                         failed->message.c_str());
        }
        std::lock_guard hold(lock_);
        statuses_[job] = std::move(status);
    }
}

ProxyStatus ProxyJobs::run(const ProxyKey& job) const {
    using proxy_statuses::Failed;
    using proxy_statuses::Ready;
    const auto key = proxy_file_key(job.source);
    if (!key) {
        return Failed{"can't read it (" + key.error().message() + ")"};
    }
    const std::string name = proxy_file_name(*key, job.height, job.crop);
    const fs::path final_path = folder_ / name;
    std::error_code error;
    if (fs::is_regular_file(final_path, error)) {
        // Made earlier: marked as just used, so the trim keeps it longest.
        { std::ofstream touch(final_path, std::ios::app); }
        fs::last_write_time(final_path, fs::file_time_type::clock::now(), error);
        return Ready{final_path};
    }
    fs::create_directories(folder_, error);
    if (error) {
        return Failed{"can't make " + folder_.string() + " (" + error.message() + ")"};
    }
    const auto start = std::chrono::steady_clock::now();
    // A name of its own per job: two jobs for one file name may run at once.
    static std::atomic<uint64_t> runs = 0;
    const fs::path temp = folder_ / (name + ".part-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(runs++));
    if (auto made = make_(job.source, temp, job.height, job.crop); !made) {
        fs::remove(temp, error);
        return Failed{made.error()};
    }
    fs::rename(temp, final_path, error);
    if (error) {
        return Failed{"can't keep it (" + error.message() + ")"};
    }
    const uintmax_t bytes = fs::file_size(final_path, error);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "[clip-wall] proxy for \"%s\" at %up made in %.1f s (%ju KB)\n",
                 job.source.c_str(), job.height, seconds, error ? uintmax_t{0} : bytes / 1024);
    trim_proxy_folder(folder_, proxy_folder_limit, final_path);
    return Ready{final_path};
}

ProxyStatus request_proxy(const std::string& source, uint64_t length,
                          std::optional<fs::file_time_type> modified, uint32_t height,
                          std::array<double, 4> crop) {
    // Never destroyed: a worker may be in the middle of a proxy when the process ends.
    static ProxyJobs* const jobs = new ProxyJobs(proxy_folder(), make_proxy);
    return jobs->request(source, length, modified, height, crop);
}

}  // namespace tandra
