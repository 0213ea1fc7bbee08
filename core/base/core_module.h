#pragma once
// Where this copy of the core runs from. An installation puts the files the core reads beside
// its library (the GPU library, the display fonts) at fixed places relative to that library; a
// program run from the build tree reads them where scripts/setup put them in the checkout.

#include <filesystem>
#include <optional>

namespace tandra {

struct CoreModule {
    std::filesystem::path path;  // the library (or program) holding the core's code, resolved
    bool in_build_tree = false;  // under the build folder it was built in
};

// The module holding this code as the dynamic linker loaded it; nullopt when it cannot tell.
std::optional<CoreModule> this_core_module();

// `installed` (relative to the module's folder) when it is there; else, for a module in the
// build tree or none known, `build_tree`; else `installed` all the same, so that what fails
// names the place the installation should have filled, never the checkout's copy.
std::filesystem::path core_file(const std::optional<CoreModule>& module,
                                const std::filesystem::path& installed,
                                const std::filesystem::path& build_tree);

}  // namespace tandra
