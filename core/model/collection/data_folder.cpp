#include "model/collection/data_folder.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace tandra {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

// Whether anything can be found at the path, links followed. When that cannot be told (a
// folder on the way that may not be read) the path counts as taken: renaming onto an empty
// folder there would replace it.
bool path_taken(const fs::path& path) {
    std::error_code unknown;
    const fs::file_status status = fs::status(path, unknown);
    return status.type() != fs::file_type::not_found;
}

bool is_maker_folder(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return name == "Brackwater Media" || name == "Orbisk";
}

DataFolder& process_data_folder() {
    static DataFolder folder(current_data_folder_environment);
    return folder;
}

}  // namespace

DataFolderEnvironment current_data_folder_environment() {
    return {env_value("APPDATA"), env_value("XDG_DATA_HOME"), env_value("HOME")};
}

std::optional<fs::path> user_data_base(const DataFolderEnvironment& env) {
    if (env.appdata)
        return fs::path(*env.appdata);
    if (env.xdg_data_home && fs::path(*env.xdg_data_home).is_absolute())
        return fs::path(*env.xdg_data_home);
    if (env.home && !env.home->empty())
        return fs::path(*env.home) / ".local" / "share";
    return std::nullopt;
}

fs::path data_dir_for(const DataFolderEnvironment& env) {
    return user_data_base(env).value_or(fs::path(".")) / "Dunmere" / "Tandra Studio";
}

std::vector<fs::path> legacy_data_dirs_for(const DataFolderEnvironment& env) {
    const std::optional<fs::path> base = user_data_base(env);
    if (!base)
        return {};
    return {*base / "Brackwater Media" / "Tandra Studio", *base / "Orbisk" / "Tandra Studio"};
}

void migrate_legacy_data_dir_from(const fs::path& new_dir, const std::vector<fs::path>& old_dirs) {
    for (const fs::path& old_dir : old_dirs) {
        std::error_code ignored;
        if (!fs::is_directory(old_dir, ignored))
            continue;
        if (path_taken(new_dir))
            continue;
        fs::create_directories(new_dir.parent_path(), ignored);
        fs::rename(old_dir, new_dir, ignored);
        const fs::path maker = old_dir.parent_path();
        if (is_maker_folder(maker))
            fs::remove(maker, ignored);  // refuses a folder that still holds anything
    }
}

DataFolder::DataFolder(EnvironmentSource environment) : environment_(std::move(environment)) {}

fs::path DataFolder::dir() {
    const DataFolderEnvironment env = environment_();
    fs::path dir = data_dir_for(env);
    std::call_once(moved_, [&] { migrate_legacy_data_dir_from(dir, legacy_data_dirs_for(env)); });
    return dir;
}

fs::path data_dir() {
    return process_data_folder().dir();
}

std::vector<fs::path> legacy_data_dirs() {
    return legacy_data_dirs_for(current_data_folder_environment());
}

void migrate_legacy_data_dir(const fs::path& new_dir) {
    migrate_legacy_data_dir_from(new_dir, legacy_data_dirs());
}

}  // namespace tandra
