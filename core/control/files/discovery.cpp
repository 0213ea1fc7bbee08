#include "control/files/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <utility>
#include <thread>

#include "base/unicode.h"
#include "control/files/secret_file.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using json::Value;

std::optional<DiscoveryEntry> entry_from(const Value& value) {
    const json::Object* object = value.if_object();
    json::Object positional;
    if (const json::Array* array = value.if_array()) {
        if (array->size() != 5) {
            return std::nullopt;
        }
        const char* keys[] = {"port", "token", "pid", "instanceName", "version"};
        for (size_t i = 0; i < 5; ++i) {
            positional.emplace(keys[i], (*array)[i]);
        }
        object = &positional;
    }
    if (object == nullptr) {
        return std::nullopt;
    }
    const auto number = [&](std::string_view key, uint64_t max) -> std::optional<uint64_t> {
        const auto found = object->find(key);
        if (found == object->end()) {
            return std::nullopt;
        }
        const uint64_t* n = std::get_if<uint64_t>(&found->second.data);
        if (n == nullptr || *n > max) {
            return std::nullopt;
        }
        return *n;
    };
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const auto found = object->find(key);
        if (found == object->end() || !found->second.is_string()) {
            return std::nullopt;
        }
        return *found->second.if_string();
    };
    const std::optional<uint64_t> port = number("port", 65535);
    const std::optional<uint64_t> pid = number("pid", 4294967295u);
    std::optional<std::string> token = text("token");
    std::optional<std::string> name = text("instanceName");
    std::optional<std::string> version = text("version");
    if (!port || !pid || !token || !name || !version) {
        return std::nullopt;
    }
    return DiscoveryEntry{static_cast<uint16_t>(*port), std::move(*token),
                          static_cast<uint32_t>(*pid), std::move(*name), std::move(*version)};
}

std::string entry_text(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

class LockFile {
  public:
    ~LockFile() {
        if (fd_ >= 0) {
            ::close(fd_);  // ends the lock too
        }
    }
    std::expected<void, std::string> take(const std::filesystem::path& path,
                                          std::chrono::milliseconds wait) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            return std::unexpected("can't open " + path.string() + ": " + std::strerror(errno));
        }
        ::fchmod(fd_, 0600);
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (::fcntl(fd_, F_OFD_SETLK, &whole) == 0) {
                return {};
            }
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
                return std::unexpected("can't lock " + path.string() + ": " +
                                       std::strerror(errno));
            }
            if (std::chrono::steady_clock::now() >= until) {
                return std::unexpected(std::string("the lock is busy"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

  private:
    int fd_ = -1;
};

// The frame of every change: lock, read, change, write or delete, unlock.
std::expected<void, std::string> locked_change(const std::filesystem::path& folder,
                                               std::chrono::milliseconds wait,
                                               const std::function<void(DiscoveryFile&)>& change) {
    if (auto made = make_private_folder(folder); !made) {
        return made;
    }
    LockFile lock;
    if (auto taken = lock.take(folder / discovery_lock_name, wait); !taken) {
        return taken;
    }
    DiscoveryFile file = read_discovery_file(folder);
    change(file);
    const std::filesystem::path path = folder / discovery_file_name;
    if (file.instances.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            return std::unexpected("can't delete " + path.string() + ": " + std::strerror(errno));
        }
        return {};
    }
    file.protocol = std::string(discovery_protocol);
    return write_file_atomically(path, discovery_file_json(file));
}

void remove_entries_of(DiscoveryFile& file, uint32_t pid, uint16_t port) {
    std::erase_if(file.instances, [&](const DiscoveryEntry& entry) {
        return entry.pid == pid && entry.port == port;
    });
}

void prune_dead_entries(DiscoveryFile& file) {
    std::erase_if(file.instances, [](const DiscoveryEntry& entry) {
        return !entry_is_live(process_liveness(entry.pid), entry);
    });
}

std::string own_base_name() {
    std::error_code error;
    const std::filesystem::path own = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : process_base_name(own.string());
}

}  // namespace

std::expected<DiscoveryFile, std::string> parse_discovery_file(std::string_view text) {
    std::expected<Value, json::ReadError> value = json::parse_json_value(text);
    if (!value) {
        return std::unexpected(value.error().text());
    }
    const Value* protocol = nullptr;
    const Value* instances = nullptr;
    if (const json::Object* object = value->if_object()) {
        protocol = object->contains("protocol") ? &object->find("protocol")->second : nullptr;
        instances = object->contains("instances") ? &object->find("instances")->second : nullptr;
    } else if (const json::Array* array = value->if_array(); array && array->size() <= 2) {
        protocol = array->size() > 0 ? &(*array)[0] : nullptr;
        instances = array->size() > 1 ? &(*array)[1] : nullptr;
    } else {
        return std::unexpected(std::string("it isn't a discovery file"));
    }
    DiscoveryFile file;
    if (protocol != nullptr && protocol->is_string()) {
        file.protocol = *protocol->if_string();
    }
    if (const json::Array* list = instances ? instances->if_array() : nullptr) {
        for (const Value& item : *list) {
            if (std::optional<DiscoveryEntry> entry = entry_from(item)) {
                file.instances.push_back(std::move(*entry));
            }
        }
    }
    return file;
}

std::string discovery_file_json(const DiscoveryFile& file) {
    std::string out = "{\n  \"protocol\": " + entry_text(file.protocol) + ",\n  \"instances\": ";
    if (file.instances.empty()) {
        out += "[]";
    } else {
        out += "[\n";
        for (size_t i = 0; i < file.instances.size(); ++i) {
            const DiscoveryEntry& e = file.instances[i];
            out += "    {\n";
            out += "      \"port\": " + std::to_string(e.port) + ",\n";
            out += "      \"token\": " + entry_text(e.token) + ",\n";
            out += "      \"pid\": " + std::to_string(e.pid) + ",\n";
            out += "      \"instanceName\": " + entry_text(e.instance_name) + ",\n";
            out += "      \"version\": " + entry_text(e.version) + "\n";
            out += i + 1 < file.instances.size() ? "    },\n" : "    }\n";
        }
        out += "  ]";
    }
    out += "\n}";
    return out;
}

DiscoveryFile read_discovery_file(const std::filesystem::path& folder) {
    std::expected<std::string, FileReadError> text = read_whole_file(folder / discovery_file_name);
    if (!text) {
        return {};
    }
    return parse_discovery_file(*text).value_or(DiscoveryFile{});
}

std::string process_base_name(std::string_view image_path) {
    const size_t slash = image_path.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? image_path : image_path.substr(slash + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    constexpr std::string_view deleted = " (deleted)";
    while (name.ends_with(deleted)) {
        name.resize(name.size() - deleted.size());
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && name.find(' ', dot) == std::string::npos) {
        name.resize(dot);
    }
    return name;
}

ProcessLiveness process_liveness(uint32_t pid) {
    if (pid == static_cast<uint32_t>(::getpid())) {
        return ProcessLiveness::studio;
    }
    if (pid == 0 || pid > static_cast<uint32_t>(std::numeric_limits<pid_t>::max())) {
        return ProcessLiveness::gone;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0) {
        return errno == EPERM ? ProcessLiveness::unknown : ProcessLiveness::gone;
    }
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        // "pid (name) S ...": the state follows the last ")", since the name may hold one.
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') {
            return ProcessLiveness::gone;
        }
    }
    std::error_code error;
    const std::filesystem::path image = std::filesystem::read_symlink(proc + "/exe", error);
    if (error) {
        return ProcessLiveness::unknown;
    }
    const std::string name = process_base_name(image.string());
    if (name.find("tandra") != std::string::npos) {
        return ProcessLiveness::studio;
    }
    const std::string own = own_base_name();
    return !own.empty() && own == name ? ProcessLiveness::studio : ProcessLiveness::other_program;
}

bool entry_is_live(ProcessLiveness liveness, const DiscoveryEntry& entry) {
    if (liveness == ProcessLiveness::gone || liveness == ProcessLiveness::other_program) {
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(entry.port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        if (::poll(&waiting, 1, 300) == 1) {
            int problem = 0;
            socklen_t size = sizeof problem;
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &size) == 0 &&
                        problem == 0;
        }
    }
    ::close(fd);
    return connected;
}

DiscoveryRegistration::DiscoveryRegistration(std::filesystem::path folder, DiscoveryEntry entry,
                                             std::chrono::milliseconds lock_wait)
    : folder_(std::move(folder)), entry_(std::move(entry)), lock_wait_(lock_wait) {}

DiscoveryRegistration::~DiscoveryRegistration() { unregister(); }

DiscoveryRegistration::DiscoveryRegistration(DiscoveryRegistration&& other) noexcept
    : folder_(std::move(other.folder_)),
      entry_(std::move(other.entry_)),
      lock_wait_(other.lock_wait_),
      listed_(std::exchange(other.listed_, false)) {}

DiscoveryRegistration& DiscoveryRegistration::operator=(DiscoveryRegistration&& other) noexcept {
    if (this != &other) {
        unregister();
        folder_ = std::move(other.folder_);
        entry_ = std::move(other.entry_);
        lock_wait_ = other.lock_wait_;
        listed_ = std::exchange(other.listed_, false);
    }
    return *this;
}

std::expected<void, std::string> DiscoveryRegistration::update(uint16_t port, std::string token) {
    const uint16_t previous = entry_.port;
    entry_.port = port;
    entry_.token = std::move(token);
    listed_ = true;
    return locked_change(folder_, lock_wait_, [&](DiscoveryFile& file) {
        remove_entries_of(file, entry_.pid, previous);
        prune_dead_entries(file);
        file.instances.push_back(entry_);
    });
}

void DiscoveryRegistration::unregister() {
    if (!std::exchange(listed_, false)) {
        return;
    }
    (void)locked_change(folder_, lock_wait_, [&](DiscoveryFile& file) {
        remove_entries_of(file, entry_.pid, entry_.port);
    });
}

std::expected<DiscoveryRegistration, std::string> register_instance(
    const std::filesystem::path& folder, DiscoveryEntry entry,
    std::chrono::milliseconds lock_wait) {
    if (trim_white_space(entry.instance_name).empty()) {
        entry.instance_name = std::string(default_instance_name);
    }
    auto changed = locked_change(folder, lock_wait, [&](DiscoveryFile& file) {
        remove_entries_of(file, entry.pid, entry.port);
        prune_dead_entries(file);
        const std::string requested = entry.instance_name;
        const auto taken = [&](const std::string& name) {
            return std::ranges::any_of(file.instances, [&](const DiscoveryEntry& other) {
                return other.instance_name == name;
            });
        };
        for (int counter = 2; taken(entry.instance_name); ++counter) {
            entry.instance_name = requested + " (" + std::to_string(counter) + ")";
        }
        file.instances.push_back(entry);
    });
    if (!changed) {
        return std::unexpected(changed.error());
    }
    return DiscoveryRegistration(folder, std::move(entry), lock_wait);
}

}  // namespace tandra::control
