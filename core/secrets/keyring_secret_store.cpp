#include "secrets/keyring_secret_store.h"

#include <libsecret/secret.h>

#include <string>

namespace tandra {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema out{};
        out.name = "studio.tandra.Credential";
        out.flags = SECRET_SCHEMA_NONE;
        out.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        out.attributes[1] = {"slot", SECRET_SCHEMA_ATTRIBUTE_STRING};
        out.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return out;
    }();
    return &s;
}

std::unexpected<Error> store_failure(GError* error) {
    std::string detail = error != nullptr && error->message != nullptr ? error->message
                                                                       : "no reason given";
    if (error != nullptr) {
        g_error_free(error);
    }
    return fail("the credential store failed: " + detail);
}

class KeyringSecretStore final : public SecretStore {
public:
    KeyringSecretStore(SecretService* service, std::string_view name)
        : service_(service), name_(name) {}
    ~KeyringSecretStore() override { g_object_unref(service_); }
    KeyringSecretStore(const KeyringSecretStore&) = delete;
    KeyringSecretStore& operator=(const KeyringSecretStore&) = delete;

    Result<std::optional<std::string>> get(std::string_view name) override {
        const std::string slot(name);
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "service",
                                                   name_.c_str(), "slot", slot.c_str(), nullptr);
        if (error != nullptr) {
            return store_failure(error);
        }
        if (value == nullptr) {
            return std::optional<std::string>{};
        }
        std::string out = value;
        secret_password_free(value);
        return std::optional<std::string>{std::move(out)};
    }

    Result<void> set(std::string_view name, std::string_view value) override {
        const std::string slot(name);
        const std::string text(value);
        const std::string label = name_ + " " + slot;
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &error,
            "service", name_.c_str(), "slot", slot.c_str(), nullptr);
        if (!stored || error != nullptr) {
            return store_failure(error);
        }
        return {};
    }

    Result<void> remove(std::string_view name) override {
        const std::string slot(name);
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "service", name_.c_str(), "slot",
                                   slot.c_str(), nullptr);
        if (error != nullptr) {
            return store_failure(error);
        }
        return {};
    }

private:
    SecretService* service_;  // held so the connection stays open for the process
    std::string name_;
};

}  // namespace

Result<std::unique_ptr<SecretStore>> open_keyring_store(std::string_view service) {
    GError* error = nullptr;
    SecretService* connection =
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (connection == nullptr || error != nullptr) {
        if (connection != nullptr) {
            g_object_unref(connection);
        }
        return store_failure(error);
    }
    return std::unique_ptr<SecretStore>(new KeyringSecretStore(connection, service));
}

}  // namespace tandra
