#pragma once
// The tests' streaming service: a Python HTTPS server on 127.0.0.1, with a certificate made for
// "api.orbisk.test", and a client of the studio's own that trusts that certificate alone and sends
// the host name to this machine. Stopped when the test ends.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "services/orbisk/https_service_client.h"
#include "testing/orbisk_service_script.h"
#include "testing/python_stand_in.h"

namespace tandra::orbisk::testing {

inline constexpr const char* service_host = tandra::testing::orbisk_service_host;
inline constexpr std::chrono::seconds long_bound{30};

inline constexpr const char* service_script = tandra::testing::orbisk_service_script;

class OrbiskTestService {
  public:
    OrbiskTestService()
        : server_(tandra::testing::ScriptText{service_script},
                  tandra::testing::fresh_test_folder("tandra-orbisk"), service_host) {}

    // "https://api.orbisk.test:<port>/api"
    std::string api_base() const {
        return std::string("https://") + service_host + ":" + std::to_string(server_.port()) + "/api";
    }
    std::string trust_file() const { return server_.cert(); }
    std::string resolve_entry() const { return server_.resolve_entry(service_host); }
    // Client options that reach this service; `session` as given.
    HttpsServiceOptions options(std::function<std::optional<Session>()> session) const {
        HttpsServiceOptions made;
        made.api_base = api_base();
        made.session = std::move(session);
        made.trust_file = trust_file();
        made.resolve = {resolve_entry()};
        return made;
    }

    // Replaces the routes: a JSON object text {"METHOD /api/path": [[status, "body"], ...]}.
    void set_routes_text(const std::string& routes) const {
        server_.put("routes.json", routes);
    }
    // Routes from (request line, answers) pairs, each answer a status and a body text.
    void set_routes(
        const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>>& routes)
        const {
        json::Object object;
        for (const auto& [line, answers] : routes) {
            json::Array listed;
            for (const auto& [status, body] : answers) {
                listed.emplace_back(json::Array{json::Value(status), json::Value(body)});
            }
            object.insert_or_assign(line, json::Value(std::move(listed)));
        }
        set_routes_text(json::to_compact_text(json::Value(std::move(object))));
    }
    // The requests so far, each a JSON object (see the script), oldest first.
    std::vector<json::Value> requests() const {
        std::vector<json::Value> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            if (auto value = json::parse_json_value(line)) {
                seen.push_back(std::move(*value));
            }
        }
        return seen;
    }
    // "METHOD path" of each request so far.
    std::vector<std::string> request_lines() const {
        std::vector<std::string> lines;
        for (const json::Value& request : requests()) {
            lines.push_back(*request.find("method")->if_string() + " " +
                            *request.find("path")->if_string());
        }
        return lines;
    }

  private:
    tandra::testing::PythonStandIn server_;
};

// A session for the tests; its tokens are long and plain so a test can look for them.
inline Session test_session(std::string access = "access-token-0123456789abcdef") {
    Session session;
    session.access_token = std::move(access);
    session.refresh_token = "refresh-token-0123456789abcdef";
    session.username = "Tess Tester";
    session.expires_at = 4102444800;
    return session;
}

}  // namespace tandra::orbisk::testing
