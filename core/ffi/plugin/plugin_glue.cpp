#include "ffi/plugin/plugin_glue.h"

#include <cstdio>
#include <mutex>

#include "audio/control/core_audio.h"
#include "base/uuid.h"
#include "bundle/plugin_package/plugin_install.h"
#include "ffi/plugin/plugin_operation.h"
#include "model/collection/data_folder.h"
#include "model/records/values/new_id.h"
#include "output/captions/caption_send.h"
#include "plugin/host/process.h"
#include "plugin/manager/bridges/studio_plugin_manager.h"
#include "plugin/requests/gallery_revocations.h"
#include "plugin/requests/plugin_requests.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

struct Glue {
    std::mutex lock;  // "plugin glue"
    std::shared_ptr<plugin::manager::Manager> manager;
    std::shared_ptr<plugin::manager::StudioPluginManager> studio;
    std::shared_ptr<plugin::requests::PluginFolder> folder;
};

Glue& glue() {
    static Glue held;
    return held;
}

plugin::requests::RequestContext request_context() {
    plugin::requests::RequestContext context;
    context.manager = [] { return plugin_manager(); };
    context.folder = plugin_folder();
    context.secrets = &plugin_secret_store();
    context.revocation = plugin::requests::gallery_revocations();
    context.new_handle = [] { return uuid_text(new_id()); };
    return context;
}

}  // namespace

std::shared_ptr<plugin::requests::PluginFolder> plugin_folder() {
    Glue& g = glue();
    std::lock_guard guard(g.lock);
    if (!g.folder) {
        g.folder =
            plugin::requests::package_plugin_folder(plugin::requests::plugins_dir(data_dir()));
    }
    return g.folder;
}

void set_plugin_folder(std::shared_ptr<plugin::requests::PluginFolder> folder) {
    Glue& g = glue();
    std::lock_guard guard(g.lock);
    g.folder = std::move(folder);
}

std::shared_ptr<plugin::manager::Manager> plugin_manager() {
    Glue& g = glue();
    {
        std::lock_guard guard(g.lock);
        if (g.manager) {
            return g.manager;
        }
    }
    plugin::manager::ManagerSettings settings;
    settings.installed = [](std::string_view id) {
        return plugin::requests::resolve_plugin(*plugin_folder(),
                                                plugin::requests::gallery_revocations(), id);
    };
    settings.host_program =
        plugin::host::find_plugin_host(plugin::host::this_process_host_search());
    auto made = plugin::manager::Manager::make(std::move(settings));
    made->set_secret_store([](std::string_view id, std::string_view handle) {
        return plugin::requests::read_plugin_secret(plugin_secret_store(), id, handle);
    });
    made->set_log_sink([](std::string_view id, uint8_t level, std::string_view line) {
        std::fputs((plugin::requests::plugin_log_text(id, level, line) + "\n").c_str(), stderr);
    });
    made->set_caption_sink(
        [](std::string_view, std::string_view text) { (void)output::send_captions(text); });
    std::lock_guard guard(g.lock);
    if (!g.manager) {  // a thread that lost the race lets its own go
        g.manager = std::move(made);
    }
    return g.manager;
}

void start_plugin_glue(CoreAudio& audio) {
    auto manager = plugin_manager();
    std::shared_ptr<plugin::manager::StudioPluginManager> studio;
    {
        Glue& g = glue();
        std::lock_guard guard(g.lock);
        if (!g.studio) {
            g.studio = plugin::manager::install_studio_plugin_manager(manager);
        }
        studio = g.studio;
    }
    set_split_plugin_host(audio, studio);
    // The package side's installations keep the version a running host loaded.
    bundle::set_loaded_plugin_versions(
        [held = std::weak_ptr<plugin::manager::Manager>(manager)](std::string_view id) {
            auto running = held.lock();
            return running ? running->loaded_plugin(std::string(id)) : std::nullopt;
        });
    set_manager_operation_handler([](const json::Value& request) {
        auto context = request_context();
        return plugin::requests::run_plugin_request(request, context);
    });
    // The package entry's installations go through the same manager, reload included.
    plugin::requests::set_package_install_context(request_context);
}

void stop_plugin_glue() {
    std::shared_ptr<plugin::manager::Manager> manager;
    std::shared_ptr<plugin::manager::StudioPluginManager> studio;
    {
        Glue& g = glue();
        std::lock_guard guard(g.lock);
        manager = g.manager;
        studio = std::move(g.studio);
    }
    if (!studio) {
        return;
    }
    set_manager_operation_handler({});
    plugin::requests::set_package_install_context({});
    bundle::set_loaded_plugin_versions({});
    render::plugin_frames::install_process_plugin_manager(nullptr);
    if (manager) {
        manager->destroy_all_instances();
    }
}

}  // namespace tandra
