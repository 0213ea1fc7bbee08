#pragma once
// The discovery file "control.json": every running studio's loopback port and token for local
// tools, shared by all studios of one folder. Each change is a read-change-write under the
// byte-range lock of "control.json.lock", waited for at most a bound, and drops the entries of
// studios that are gone. An entry that can't be read is dropped alone.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::control {

inline constexpr std::string_view discovery_file_name = "control.json";
inline constexpr std::string_view discovery_lock_name = "control.json.lock";
inline constexpr std::string_view discovery_protocol = "tandra/1";
inline constexpr std::string_view default_instance_name = "Tandra Studio";
inline constexpr std::chrono::milliseconds discovery_lock_wait{5000};

struct DiscoveryEntry {
    uint16_t port = 0;
    std::string token;
    uint32_t pid = 0;
    std::string instance_name;
    std::string version;
    friend bool operator==(const DiscoveryEntry&, const DiscoveryEntry&) = default;
};

struct DiscoveryFile {
    std::string protocol;
    std::vector<DiscoveryEntry> instances;
    friend bool operator==(const DiscoveryFile&, const DiscoveryFile&) = default;
};

// The file's entries that read whole; nothing when the text isn't a JSON object or array.
std::expected<DiscoveryFile, std::string> parse_discovery_file(std::string_view text);
std::string discovery_file_json(const DiscoveryFile& file);
// The file in the folder; empty when missing or unreadable.
DiscoveryFile read_discovery_file(const std::filesystem::path& folder);

enum class ProcessLiveness : uint8_t { gone, other_program, studio, unknown };

// The last part of an image path, lower-cased, " (deleted)" and an extension taken off.
std::string process_base_name(std::string_view image_path);
ProcessLiveness process_liveness(uint32_t pid);
// Gone and other programs drop; a studio or unknown process stays while its port answers.
bool entry_is_live(ProcessLiveness liveness, const DiscoveryEntry& entry);

// This studio's entry while it is listed; releasing it takes the entry out of the file.
class DiscoveryRegistration {
  public:
    DiscoveryRegistration(std::filesystem::path folder, DiscoveryEntry entry,
                          std::chrono::milliseconds lock_wait);
    ~DiscoveryRegistration();
    DiscoveryRegistration(DiscoveryRegistration&& other) noexcept;
    DiscoveryRegistration& operator=(DiscoveryRegistration&& other) noexcept;
    DiscoveryRegistration(const DiscoveryRegistration&) = delete;
    DiscoveryRegistration& operator=(const DiscoveryRegistration&) = delete;

    const DiscoveryEntry& entry() const { return entry_; }
    // A new port and token for this entry (its name stays).
    std::expected<void, std::string> update(uint16_t port, std::string token);
    void unregister();

  private:
    std::filesystem::path folder_;
    DiscoveryEntry entry_;
    std::chrono::milliseconds lock_wait_;
    bool listed_ = true;
};

// Enters the entry (a blank name becomes "Tandra Studio", a name taken gets " (2)", " (3)"...).
// Errors: the folder, the lock ("the lock is busy" after `lock_wait`) or the write.
std::expected<DiscoveryRegistration, std::string> register_instance(
    const std::filesystem::path& folder, DiscoveryEntry entry,
    std::chrono::milliseconds lock_wait = discovery_lock_wait);

}  // namespace tandra::control
