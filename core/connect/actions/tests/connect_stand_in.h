#pragma once
// The publishing actions as the desktop program's tests reach them: a client signed in as "dev"
// over a memory store, talking to a stand-in service at `address`, that runs one request text as
// the core's publishing entry does and answers its text. Plain texts only, so a desktop test
// needs none of the core's headers.

#include <memory>
#include <string>
#include <string_view>

namespace tandra::connect_testing {

class ConnectStandIn {
  public:
    explicit ConnectStandIn(std::string address);
    ~ConnectStandIn();
    ConnectStandIn(const ConnectStandIn&) = delete;
    ConnectStandIn& operator=(const ConnectStandIn&) = delete;

    // One request as JSON text; the answer as compact JSON text.
    std::string run(std::string_view request);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tandra::connect_testing
