#pragma once
// Clip walls ask for proxy copies of their clips; two workers make them in the order asked, and
// the proxy folder keeps them across runs within 4 GiB, least recently used first out. A request
// never waits for work: it answers the clip's status at once.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <variant>
#include <vector>

namespace tandra {

namespace proxy_statuses {
struct Pending {};
struct Failed {
    std::string message;
};
struct Ready {
    std::filesystem::path path;
};
}  // namespace proxy_statuses

using ProxyStatus =
    std::variant<proxy_statuses::Pending, proxy_statuses::Failed, proxy_statuses::Ready>;

struct ProxyKey {
    std::string source;  // "/" and "\" both separate its components
    uint64_t length = 0;
    std::optional<std::filesystem::file_time_type> modified;
    uint32_t height = 0;
    uint64_t crop = 0;

    friend bool operator<(const ProxyKey& a, const ProxyKey& b);
};

// Writes the proxy of `source` into `output`; a failure message otherwise.
using ProxyMaker = std::function<std::expected<void, std::string>(
    const std::string& source, const std::filesystem::path& output, uint32_t height,
    uint64_t crop)>;

inline constexpr uint64_t proxy_folder_limit = uint64_t{4} << 30;

class ProxyJobs {
  public:
    ProxyJobs(std::filesystem::path folder, ProxyMaker make);
    ~ProxyJobs();  // stops the workers after the jobs they are running
    ProxyJobs(const ProxyJobs&) = delete;
    ProxyJobs& operator=(const ProxyJobs&) = delete;

    // `crop` as fractions of the picture: left, top, right, bottom.
    ProxyStatus request(const std::string& source, uint64_t length,
                        std::optional<std::filesystem::file_time_type> modified, uint32_t height,
                        std::array<double, 4> crop);

  private:
    void work(std::stop_token stop);
    ProxyStatus run(const ProxyKey& job) const;

    std::filesystem::path folder_;
    ProxyMaker make_;
    std::mutex lock_;  // "proxy jobs"
    std::condition_variable_any queued_;
    std::map<ProxyKey, ProxyStatus> statuses_;
    std::deque<ProxyKey> queue_;
    std::vector<std::jthread> workers_;
};

// The process's proxies, in the proxy folder, made by the encoder program; the two workers start
// with the first request and run until the process ends.
ProxyStatus request_proxy(const std::string& source, uint64_t length,
                          std::optional<std::filesystem::file_time_type> modified,
                          uint32_t height, std::array<double, 4> crop);

}  // namespace tandra
