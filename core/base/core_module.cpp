#include "base/core_module.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

#ifndef TANDRA_BUILD_FOLDER
#error "TANDRA_BUILD_FOLDER names the build folder this file is compiled in"
#endif

namespace tandra {

std::optional<CoreModule> this_core_module() {
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&this_core_module), &info, reinterpret_cast<void**>(&map),
                  RTLD_DL_LINKMAP) == 0) {
        return std::nullopt;
    }
    // The program itself has no name in its link map (dladdr would give its argv[0]).
    const bool in_program = map == nullptr || map->l_name == nullptr || map->l_name[0] == '\0';
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::canonical(in_program ? "/proc/self/exe" : map->l_name, error);
    if (error) {
        return std::nullopt;
    }
    CoreModule module{path};
    const std::filesystem::path build =
        std::filesystem::weakly_canonical(TANDRA_BUILD_FOLDER, error);
    if (!error) {
        module.in_build_tree =
            std::mismatch(build.begin(), build.end(), path.begin(), path.end()).first ==
            build.end();
    }
    return module;
}

std::filesystem::path core_file(const std::optional<CoreModule>& module,
                                const std::filesystem::path& installed,
                                const std::filesystem::path& build_tree) {
    if (!module) {
        return build_tree;
    }
    const std::filesystem::path beside =
        (module->path.parent_path() / installed).lexically_normal();
    std::error_code error;
    if (std::filesystem::exists(beside, error) || !module->in_build_tree) {
        return beside;
    }
    return build_tree;
}

}  // namespace tandra
