#include "connect_stand_in.h"

#include <mutex>

#include "connect/actions/connect_actions.h"
#include "connect/client.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "secrets/memory_secret_store.h"

namespace tandra::connect_testing {

struct ConnectStandIn::Parts {
    explicit Parts(std::string address)
        : signed_in(sign_in(store)),
          client(std::move(address), store, connect::UploadLedger::in_memory()) {}
    static bool sign_in(MemorySecretStore& store) {
        return static_cast<bool>(store.set("connect-session", R"({"token":"tok","account":"dev"})"));
    }

    MemorySecretStore store;
    bool signed_in;
    connect::ConnectClient client;
    std::mutex lock;  // one action at a time, as the core's entry runs them
};

ConnectStandIn::ConnectStandIn(std::string address) : parts_(std::make_unique<Parts>(std::move(address))) {}

ConnectStandIn::~ConnectStandIn() = default;

std::string ConnectStandIn::run(std::string_view request) {
    std::lock_guard hold(parts_->lock);
    auto parsed = json::parse_json_value(request);
    return json::to_compact_text(run_connect_action(parts_->client, parsed ? *parsed : json::Value()));
}

}  // namespace tandra::connect_testing
