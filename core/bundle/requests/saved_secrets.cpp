#include "bundle/requests/saved_secrets.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string_view>

#include "base/unicode.h"
#include "connect/actions/connect_actions.h"
#include "connect/session.h"
#include "json/text_reader.h"
#include "model/collection/data_folder.h"
#include "secrets/credential_slots.h"
#include "secrets/process_secret_store.h"
#include "services/account/account_service.h"

namespace tandra::bundle {
namespace {

constexpr std::array<std::string_view, 11> credential_words = {
    "stream-key",   "owncast-token",  "owncast-reader", "rumble-api",
    "kick-access",  "kick-refresh",   "twitch-access",  "twitch-refresh",
    "youtube-access", "youtube-refresh", "youtube-own-key",
};

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> destination_ids(const std::map<std::string, json::Value>& settings) {
    std::vector<std::string> ids;
    for (const char* key : {"destinations/platforms", "destinations/whip"}) {
        const auto found = settings.find(key);
        if (found == settings.end()) {
            continue;
        }
        json::Value list = found->second;
        if (const std::string* text = found->second.if_string()) {
            list = json::parse_json_value(*text).value_or(json::Value(nullptr));
        }
        if (const json::Array* array = list.if_array()) {
            for (const json::Value& destination : *array) {
                const json::Value* id = destination.find("id");
                if (id != nullptr && id->if_string() != nullptr) {
                    ids.push_back(*id->if_string());
                }
            }
        }
    }
    return ids;
}

std::vector<std::string> connect_saved_keys(SecretStore& store) {
    const auto session = connect::load_session(store);
    if (!session) {
        return {};
    }
    std::vector<std::string> keys{session->token};
    if (auto key = store.get(std::string(connect::developer_key_prefix) + session->account); key && *key) {
        keys.push_back(std::move(**key));
    }
    return keys;
}

std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings,
                                                  CredentialSlots& slots,
                                                  const std::filesystem::path& data_folder,
                                                  const AccountSecretSources& accounts) {
    std::vector<std::string> secrets;
    const std::vector<std::string> ids = destination_ids(settings);
    if (accounts.publishing_keys) {
        std::ranges::move(accounts.publishing_keys(), std::back_inserter(secrets));
    }
    for (const std::string& id : ids) {
        for (std::string_view word : credential_words) {
            if (auto secret = slots.read(id, word)) {
                secrets.push_back(std::move(*secret));
            }
        }
    }
    if (accounts.streaming_session) {
        if (std::optional<Session> session = accounts.streaming_session()) {
            secrets.push_back(std::move(session->access_token));
            secrets.push_back(std::move(session->refresh_token));
        }
    }
    const std::string remote = file_text(data_folder / "remote-control.json");
    if (auto document = json::parse_json_value(remote); document && document->is_object()) {
        if (const json::Value* token = document->find("token"); token && token->if_string()) {
            secrets.push_back(*token->if_string());
        }
    }
    std::erase_if(secrets, [](const std::string& text) { return trim_white_space(text).empty(); });
    return secrets;
}

std::vector<std::string> saved_secrets_for_export(const std::map<std::string, json::Value>& settings) {
    const AccountSecretSources accounts{
        .publishing_keys =
            [] {
                std::lock_guard hold(connect_lock());
                return connect_saved_keys(secret_store());
            },
        .streaming_session = []() -> std::optional<Session> {
            const std::shared_ptr<AccountService> account = opened_account_service();
            return account ? account->session().current_session() : std::nullopt;
        },
    };
    return saved_secrets_for_export(settings, credential_slots(), data_dir(), accounts);
}

}  // namespace tandra::bundle
