#pragma once
// The home-network permission on this system. Linux firewalls (firewalld, ufw) filter by port and
// zone, not by program, and the studio runs nothing privileged: with neither active the studio
// is allowed; with one active it can't tell; it never changes the firewall itself.

#include <filesystem>
#include <string>

namespace tandra::firewall {

// 0 allowed, 1 missing, 2 blocked, -1 unknown.
enum class HomeNetworkState : int { unknown = -1, allowed = 0, missing = 1, blocked = 2 };

// Where the firewalls are looked for: the process table and ufw's settings.
struct FirewallPlaces {
    std::filesystem::path proc = "/proc";
    std::filesystem::path ufw_conf = "/etc/ufw/ufw.conf";
};

bool firewalld_running(const FirewallPlaces& places);
bool ufw_enabled(const FirewallPlaces& places);

HomeNetworkState home_network_state(const FirewallPlaces& places = {});

// Why the studio leaves the permission to the firewall's own settings.
std::string allow_refusal_text();

}  // namespace tandra::firewall
