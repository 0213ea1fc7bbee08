// The home-network permission NDI needs: what the firewall says, and the answer to a request to
// allow the studio. The look is the firewall component's.

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "firewall/home_network.h"
#include "json/value.h"

using namespace tandra;

namespace {

int32_t home_network_state() {
    return static_cast<int32_t>(firewall::home_network_state());
}

char* allow_home_network() {
    return value_to_c_string(json::Value(json::Object{
        {"cancelled", json::Value(false)}, {"error", json::Value(firewall::allow_refusal_text())}}));
}

}  // namespace

extern "C" {

int32_t core_firewall_check(void) {
    return guarded_entry("core_firewall_check", [] { return home_network_state(); });
}

int32_t core_firewall_home_network_state(void) {
    return guarded_entry("core_firewall_home_network_state", [] { return home_network_state(); });
}

char* core_firewall_allow(void) {
    return guarded_entry("core_firewall_allow", [] { return allow_home_network(); });
}

char* core_firewall_allow_home_network(void) {
    return guarded_entry("core_firewall_allow_home_network", [] { return allow_home_network(); });
}

}  // extern "C"
