#include "firewall/home_network.h"

#include <cctype>
#include <sstream>
#include <system_error>

#include "base/file_text.h"

namespace tandra::firewall {
namespace {

std::string trimmed(std::string_view text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return std::string(text.substr(start, end - start));
}

}  // namespace

bool firewalld_running(const FirewallPlaces& places) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(places.proc, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.front()))) {
            continue;
        }
        // A process that ended meanwhile has no comm to read: skipped.
        if (std::optional<std::string> comm = read_file_text(it->path() / "comm");
            comm && trimmed(*comm) == "firewalld") {
            return true;
        }
    }
    return false;
}

bool ufw_enabled(const FirewallPlaces& places) {
    const std::optional<std::string> text = read_file_text(places.ufw_conf);
    if (!text) {
        return false;
    }
    std::istringstream lines(*text);
    std::string line;
    bool enabled = false;
    while (std::getline(lines, line)) {
        const std::string entry = trimmed(line);
        if (entry.starts_with("ENABLED=")) {
            std::string value = trimmed(entry.substr(8));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            enabled = value == "yes";  // the last line wins, as the shell reads it
        }
    }
    return enabled;
}

HomeNetworkState home_network_state(const FirewallPlaces& places) {
    if (firewalld_running(places) || ufw_enabled(places)) {
        return HomeNetworkState::unknown;
    }
    return HomeNetworkState::allowed;
}

std::string allow_refusal_text() {
    return "Studio doesn't change this computer's firewall: to let NDI find other computers, "
           "allow Tandra Studio's traffic on your home network in the firewall's own settings "
           "(firewalld or ufw)";
}

}  // namespace tandra::firewall
