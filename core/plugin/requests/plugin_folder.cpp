#include "plugin/requests/plugin_folder.h"

#include <cstdlib>

#include <fmt/format.h>

namespace tandra::plugin::requests {

std::filesystem::path plugins_dir(const std::filesystem::path& data_dir) {
    if (const char* set = std::getenv("TANDRA_PLUGINS_DIR")) {
        return set;
    }
    return data_dir / "plugins";
}

namespace {

inline constexpr const char* no_packages_text =
    "plug-in packages can't be installed by this build of Tandra Studio";

class EmptyFolder final : public PluginFolder {
  public:
    explicit EmptyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path dir() override { return dir_; }
    PluginScan scan() override { return {}; }
    Result<InstalledPlugin> read(std::string_view id) override {
        return fail(fmt::format("{} isn't installed", id));
    }
    std::optional<std::string> package_plugin_id(const std::filesystem::path&) override {
        return std::nullopt;
    }
    Result<InstalledPlugin> install(const std::filesystem::path&,
                                    std::optional<std::string>) override {
        return fail(no_packages_text);
    }
    Result<bool> remove(std::string_view) override { return false; }
    Result<bool> rollback(std::string_view) override { return false; }

  private:
    std::filesystem::path dir_;
};

}  // namespace

std::shared_ptr<PluginFolder> empty_plugin_folder(std::filesystem::path dir) {
    return std::make_shared<EmptyFolder>(std::move(dir));
}

}  // namespace tandra::plugin::requests
