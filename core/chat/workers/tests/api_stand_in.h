#pragma once
// A platform API on this machine for the chat workers' tests: the script api_stand_in.py (its
// path is TANDRA_CHAT_API_STAND_IN, which tandra_use_chat_api_stand_in gives a test program) with
// a certificate made for "api.example.com", answering every method. The answers are listed in its
// folder's "routes.json" as {"METHOD /path?query": [status, "body", {"Header": "value"}, seconds
// to wait first]} (the last two may be left out; a path without a route answers 404 "{}"), and
// every request is noted with its method, path, headers and body.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "chat/workers/api_call.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "testing/python_stand_in.h"

namespace tandra::chat::testing {

inline constexpr const char* api_stand_in_host = "api.example.com";

struct SeenRequest {
    std::string method;
    std::string path;
    json::Value headers;  // an object, names in lower case
    std::string body;
};

class ApiStandIn {
  public:
    ApiStandIn()
        : server_(TANDRA_CHAT_API_STAND_IN,
                  tandra::testing::fresh_test_folder("tandra-api-stand-in"), api_stand_in_host) {}

    std::string cert() const { return server_.cert(); }
    uint16_t port() const { return server_.port(); }
    // "https://api.example.com:<port>"
    std::string origin() const {
        return std::string("https://") + api_stand_in_host + ":" + std::to_string(port());
    }
    ApiRoad road() const { return {{server_.resolve_entry(api_stand_in_host)}, cert()}; }

    // Replaces the answers; `routes` is the JSON object described above.
    void set_routes(const std::string& routes) const { server_.put("routes.json", routes); }
    std::vector<SeenRequest> requests() const {
        std::vector<SeenRequest> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            auto value = json::parse_json_value(line);
            if (!value) {
                continue;
            }
            SeenRequest request;
            request.method = *value->find("method")->if_string();
            request.path = *value->find("path")->if_string();
            request.headers = *value->find("headers");
            request.body = *value->find("body")->if_string();
            seen.push_back(std::move(request));
        }
        return seen;
    }
    void forget_requests() const { std::filesystem::remove(server_.folder() / "requests.log"); }

  private:
    tandra::testing::PythonStandIn server_;
};

// The text of a noted header, empty when it was not sent.
inline std::string seen_header(const SeenRequest& request, const std::string& name) {
    const json::Value* value = request.headers.find(name);
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : "";
}

}  // namespace tandra::chat::testing
