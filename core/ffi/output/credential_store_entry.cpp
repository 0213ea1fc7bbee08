// The front end's look at how the secret stores were made: in the keyring, in memory as asked,
// or in memory because no keyring answered (and why).

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

json::Value state_value(const SecretStoreState& state) {
    return json::Object{{"fallback", state.fallback},
                        {"in_memory", state.in_memory},
                        {"reason", state.fallback ? json::Value(state.reason) : json::Value()}};
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_credential_store_state(void) {
    return guarded_entry("core_credential_store_state", [&]() -> char* {
        return value_to_c_string(json::Object{
            {"plugin_secrets", state_value(plugin_secret_store_state())},
            {"stream_keys", state_value(secret_store_state())}});
    });
}

}  // extern "C"
