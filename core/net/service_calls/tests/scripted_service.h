#pragma once
// A streaming service for tests: every call gets one scripted answer (or failure), and what was
// sent is noted, with the name of the thread that sent it.

#include <pthread.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/write.h"
#include "net/service_calls/service_client.h"

namespace tandra::orbisk {

class ScriptedService final : public ServiceClient {
  public:
    struct Sent {
        std::string method;
        std::string path;
        std::string body;  // compact JSON, or "-" for none
        std::string thread;
    };

    explicit ScriptedService(ServiceResult<ServiceAnswer> answer) : answer_(std::move(answer)) {}

    ServiceResult<ServiceAnswer> call_service_api(std::string_view method, std::string_view path,
                                                  std::optional<json::Value> body) override {
        char thread[16] = {};
        pthread_getname_np(pthread_self(), thread, sizeof thread);
        sent.push_back({std::string(method), std::string(path),
                        body ? json::to_compact_text(*body) : "-", thread});
        return answer_;
    }
    ServiceResult<std::string> account_user_id() override {
        ++id_asked;
        return user_id;
    }

    std::vector<Sent> sent;
    ServiceResult<std::string> user_id = std::string("u1");
    int id_asked = 0;

  private:
    ServiceResult<ServiceAnswer> answer_;
};

}  // namespace tandra::orbisk
