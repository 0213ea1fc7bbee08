#include "chat/owncast/owncast_requests.h"

#include "base/unicode.h"
#include "chat/web/web_utilities.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/http_post/http_post.h"

namespace tandra::chat {

namespace {

constexpr long request_time_limit_s = 15;

Result<HttpReply> request(const std::string& address, std::string method,
                          std::vector<std::pair<std::string, std::string>> headers = {},
                          const std::string& body = {}) {
    ensure_tls_provider();
    HttpPost post;
    post.address = address;
    post.method = std::move(method);
    post.headers = std::move(headers);
    post.body = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    post.time_limit_s = request_time_limit_s;
    return http_post(post);
}

Result<json::Value> get_json(const OwncastServer& server, std::string_view path) {
    const HttpReply reply = TRY(request(owncast_address(server.server, path), "GET"));
    auto parsed = json::parse_json_value(reply.body);
    if (!parsed) {
        return fail(parsed.error().text());
    }
    return std::move(*parsed);
}

}  // namespace

std::string owncast_address(std::string_view server, std::string_view path) {
    while (!server.empty() && server.back() == '/') {
        server.remove_suffix(1);
    }
    return std::string(server) + std::string(path);
}

Result<void> post_owncast_integration(const OwncastServer& server, std::string_view path,
                                      const json::Value& body) {
    if (!server.access_token) {
        return fail(std::string(owncast_needs_token));
    }
    const HttpReply reply =
        TRY(request(owncast_address(server.server, path), "POST",
                    {{"Authorization", "Bearer " + *server.access_token},
                     {"Content-Type", "application/json"}},
                    json::to_compact_text(body)));
    if (reply.status >= 200 && reply.status <= 299) {
        return {};
    }
    if (reply.status == 401 || reply.status == 403) {
        return fail("The access token can't do that (it needs admin access)");
    }
    std::string message = "Owncast said " + std::to_string(reply.status);
    if (!reply.body.empty()) {
        message += ": " + std::string(trim_white_space(reply.body));
    }
    return fail(std::move(message));
}

Result<void> hide_owncast_messages(const OwncastServer& server,
                                   const std::vector<std::string>& ids) {
    json::Array id_array;
    for (const std::string& id : ids) {
        id_array.emplace_back(id);
    }
    // Members are written in key order, which is the order the server documents.
    return post_owncast_integration(
        server, "/api/integrations/chat/messagevisibility",
        json::Value(json::Object{{"idArray", json::Value(std::move(id_array))},
                                 {"visible", json::Value(false)}}));
}

Result<void> set_owncast_stream_title(const OwncastServer& server, std::string_view title) {
    return post_owncast_integration(server, "/api/integrations/streamtitle",
                                    json::Value(json::Object{{"value", json::Value(title)}}));
}

Result<std::vector<OwncastEmoji>> fetch_owncast_emoji(const OwncastServer& server) {
    const json::Value answer = TRY(get_json(server, "/api/emoji"));
    std::vector<OwncastEmoji> emoji;
    const json::Array* items = answer.if_array();
    if (items == nullptr) {
        return emoji;
    }
    for (const json::Value& item : *items) {
        const json::Value* name = item.find("name");
        const json::Value* url = item.find("url");
        if (name == nullptr || !name->is_string() || url == nullptr || !url->is_string()) {
            continue;
        }
        std::string address = *url->if_string();
        if (!address.starts_with("http")) {
            std::string_view path(address);
            while (!path.empty() && path.front() == '/') {
                path.remove_prefix(1);
            }
            address = owncast_address(server.server, "/" + std::string(path));
        }
        emoji.push_back(OwncastEmoji{*name->if_string(), std::move(address)});
    }
    return emoji;
}

std::optional<uint64_t> owncast_live_viewers(const OwncastServer& server) {
    auto answer = get_json(server, "/api/status");
    if (!answer) {
        return std::nullopt;
    }
    const json::Value* online = answer->find("online");
    if (online == nullptr || online->if_bool() == nullptr || !*online->if_bool()) {
        return std::nullopt;
    }
    if (const json::Value* count = answer->find("viewerCount")) {
        if (const auto* n = std::get_if<uint64_t>(&count->data)) {
            return *n;
        }
    }
    return 0;
}

}  // namespace tandra::chat
