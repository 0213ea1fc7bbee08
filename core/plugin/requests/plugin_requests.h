#pragma once
// The front end's plug-in requests: one JSON object with an "op" in, one JSON object out, never
// a failure outward (a failure is {"error": text}). The twenty operations list, inspect, reload,
// install, remove and roll back plug-ins, and work on running instances, windows, previews,
// commits, readouts and secrets, all through the process's plug-in manager.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"
#include "plugin/manager/tables/manager.h"
#include "plugin/requests/plugin_folder.h"
#include "secrets/secret_store.h"

namespace tandra::plugin::requests {

// The revocation reason of a plug-in version and library, when the gallery's list has one.
using RevocationLookup = std::function<std::optional<std::string>(
    std::string_view id, std::string_view version, std::string_view library_sha256)>;

struct RequestContext {
    // The process's manager, made on first use.
    std::function<std::shared_ptr<manager::Manager>()> manager;
    std::shared_ptr<PluginFolder> folder;
    SecretStore* secrets = nullptr;  // the plug-in secret store
    RevocationLookup revocation;
    // A new random version-4 UUID in its 36-character text form.
    std::function<std::string()> new_handle;
};

json::Value run_plugin_request(const json::Value& request, RequestContext& context);

// The one installation of a plug-in package, whichever request asks ("install" here, the
// package entry's "install_plugin"): installed into the context's folder, the version a running
// host has loaded kept, and that host restarted when `reload` holds. The answer's six members,
// or {"error": text}.
json::Value install_plugin_from_path(const std::filesystem::path& package, bool reload,
                                     RequestContext& context);

// The context the package entry installs plug-ins in: the one the plug-in glue sets while a core
// is open (the process's manager), else the plug-ins folder without a manager. An empty maker
// puts the plain one back.
void set_package_install_context(std::function<RequestContext()> make);
RequestContext package_install_context();

// "plugin." + plug-in id + "/" + declared type: split at the last "/", both parts non-empty.
std::optional<std::pair<std::string_view, std::string_view>> split_plugin_type(
    std::string_view type_id);

// "plugin:" + plug-in id + ":" + the handle with every character but ASCII letters, digits and
// "-" dropped.
std::string plugin_secret_key(std::string_view plugin_id, std::string_view handle);

// The secret a plug-in's setting names: a non-empty stored text, else nothing (also on a store
// failure).
std::optional<std::string> read_plugin_secret(SecretStore& store, std::string_view plugin_id,
                                              std::string_view handle);

// "tandra-plugin [<id>] <level word>: <message>" with "error" (1), "warning" (2), "info" (3)
// and "debug" (anything else).
std::string plugin_log_text(std::string_view plugin_id, uint8_t level, std::string_view message);

// How the host of an installed plug-in is started, or why it can't be: the folder's read
// failure, its unrunnable reason, or "<name> has no version for this computer". A revoked
// plug-in resolves with the trust Blocked (the manager refuses it).
Result<host::PluginInstallation> resolve_plugin(PluginFolder& folder,
                                                const RevocationLookup& revocation,
                                                std::string_view plugin_id);

// The front end's record of an installed plug-in (twelve members in key order); "phase" is the
// manager's state of it, null without a manager or a record.
json::Value plugin_to_json(const InstalledPlugin& plugin, manager::Manager* manager,
                           const RevocationLookup& revocation);

// One source type a running plug-in offers, with its settings schema.
struct PluginSourceType {
    std::string type_id;  // "plugin." + plug-in id + "/" + declared id
    std::string name;
    std::string plugin_id;
    std::string plugin_name;
    std::string plugin_version;
    json::Value schema;  // null when the plug-in gave none
    friend bool operator==(const PluginSourceType&, const PluginSourceType&) = default;
};

// The source types of the plug-ins whose hosts described them, in byte order of their type ids
// (equal ones keep their order); empty without a manager. Infos without a text "id", and sources
// that are no objects or have no text "id", are left out.
std::vector<PluginSourceType> plugin_source_types(manager::Manager* manager);

// Whether the plug-ins folder's plug-in declares the type with sound; false for anything it
// can't read.
bool plugin_type_has_audio(PluginFolder& folder, std::string_view type_id);

// The remote control's button press by source id: "no plugin is running" without a manager,
// "that source's plugin isn't running" without an instance for the source, "that source's
// plugin isn't ready yet (it's starting or restarting)" when the manager refuses.
Result<void> press_plugin_button(manager::Manager* manager, std::string_view source_id,
                                 std::string_view key);

}  // namespace tandra::plugin::requests
