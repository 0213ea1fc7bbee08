#include "plugin/requests/plugin_folder.h"

#include <cstdlib>

#include "bundle/package/opened_package.h"
#include "bundle/plugin_package/plugin_install.h"

namespace tandra::plugin::requests {

std::filesystem::path plugins_dir(const std::filesystem::path& data_dir) {
    if (const char* set = std::getenv("TANDRA_PLUGINS_DIR"); set != nullptr && *set != '\0') {
        return set;
    }
    return data_dir / "plugins";
}

namespace {

template <typename T>
Result<T> from_package(std::expected<T, bundle::PackageError> made) {
    if (!made) {
        return fail(bundle::package_error_text(made.error()));
    }
    return std::move(*made);
}

class PackageFolder final : public PluginFolder {
  public:
    explicit PackageFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir() override { return dir_; }
    PluginScan scan() override {
        bundle::InstalledList list = bundle::list_installed_plugins(dir_);
        PluginScan out;
        out.plugins = std::move(list.installed);
        for (auto& [name, why] : list.broken) {
            out.broken.push_back(BrokenPlugin{std::move(name), std::move(why)});
        }
        return out;
    }
    Result<InstalledPlugin> read(std::string_view id) override {
        return from_package(bundle::read_installed_plugin(dir_, id));
    }
    std::optional<std::string> package_plugin_id(const std::filesystem::path& package) override {
        auto opened = bundle::open_package(package, bundle::PackageType::plugin);
        if (!opened) {
            return std::nullopt;
        }
        auto manifest = bundle::read_json_entry(*opened, "plugin.json");
        const json::Value* id =
            manifest && manifest->is_object() ? manifest->find("id") : nullptr;
        if (id == nullptr || !id->is_string()) {
            return std::nullopt;
        }
        return *id->if_string();
    }
    Result<InstalledPlugin> install(const std::filesystem::path& package,
                                    std::optional<std::string> in_use) override {
        return from_package(bundle::install_plugin(package, dir_, std::move(in_use)));
    }
    Result<bool> remove(std::string_view id) override {
        return from_package(bundle::uninstall_plugin(dir_, id));
    }
    Result<bool> rollback(std::string_view id) override {
        return from_package(bundle::roll_back_plugin(dir_, id));
    }

  private:
    std::filesystem::path dir_;
};

}  // namespace

std::shared_ptr<PluginFolder> package_plugin_folder(std::filesystem::path dir) {
    return std::make_shared<PackageFolder>(std::move(dir));
}

}  // namespace tandra::plugin::requests
