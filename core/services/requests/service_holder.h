#pragma once
// The streaming-service holder: the one reference to the streaming service's client, set once
// when the core starts the client and never cleared. Each user takes its own counted reference
// for as long as its work lasts.

#include <memory>
#include <mutex>

#include "services/orbisk/streaming_service.h"

namespace tandra {

class ServiceHolder {
  public:
    // False, and `client` is dropped, when the holder was set already.
    bool set(std::shared_ptr<orbisk::StreamingService> client);
    // None while unset.
    std::shared_ptr<orbisk::StreamingService> get() const;

  private:
    mutable std::mutex lock_;  // "service holder"
    std::shared_ptr<orbisk::StreamingService> client_;
};

// The process's holder.
ServiceHolder& service_holder();

}  // namespace tandra
