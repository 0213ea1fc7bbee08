#pragma once
// The per-user folder under which the core keeps its files, and the one-time move of the
// folders older installs used into its place.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandra {

// The data folder: <base>/Dunmere/Tandra Studio. Not created here. The first call in the
// process first moves an older data folder into place if there is none yet (see
// `migrate_legacy_data_dir`); calls on other threads meanwhile wait for that move.
std::filesystem::path data_dir();

// The folders older installs used, the first one to move in first:
// <base>/Brackwater Media/Tandra Studio, then <base>/Orbisk/Tandra Studio. None when there is
// no per-user base (see `user_data_base`).
std::vector<std::filesystem::path> legacy_data_dirs();

// Moves the first older data folder that is a folder (links followed) to `new_dir`, unless
// something is already found at `new_dir`, then removes an emptied "Brackwater Media" or
// "Orbisk" parent. Every failure is ignored and leaves things as they were.
void migrate_legacy_data_dir(const std::filesystem::path& new_dir);

// --- The pieces behind the three functions above, open to tests. ---

// The environment variables the base is taken from; nothing for one that is not set.
struct DataFolderEnvironment {
    std::optional<std::string> appdata;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
};

DataFolderEnvironment current_data_folder_environment();

// The per-user application data folder the data folder lives under, or nothing when the
// environment names none. "APPDATA" is taken first and as it is, so that a system which sets it
// keeps the same folder everywhere; otherwise the Linux per-user data location: an absolute
// $XDG_DATA_HOME, else $HOME/.local/share (an empty or relative $XDG_DATA_HOME and an empty
// $HOME count as not set, as the XDG base directory rules say).
std::optional<std::filesystem::path> user_data_base(const DataFolderEnvironment& env);

// Without a base the data folder is relative to the current folder and there are no older
// folders.
std::filesystem::path data_dir_for(const DataFolderEnvironment& env);
std::vector<std::filesystem::path> legacy_data_dirs_for(const DataFolderEnvironment& env);

void migrate_legacy_data_dir_from(const std::filesystem::path& new_dir,
                                  const std::vector<std::filesystem::path>& old_dirs);

// A data folder with its own one-time move; `data_dir` uses one for the whole process, reading
// the process environment.
class DataFolder {
  public:
    using EnvironmentSource = std::function<DataFolderEnvironment()>;

    explicit DataFolder(EnvironmentSource environment);

    // The path, built afresh from the environment on every call. The first call runs the move
    // for that path, whatever its outcome; later calls never try it again.
    std::filesystem::path dir();

  private:
    EnvironmentSource environment_;
    std::once_flag moved_;
};

}  // namespace tandra
