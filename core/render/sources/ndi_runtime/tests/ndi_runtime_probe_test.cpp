// Looking for the NDI runtime: where it is looked for, which file is taken, and the sentence a
// source shows when the runtime is missing or does not load.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "render/sources/ndi_runtime/ndi_runtime_probe.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

const std::string not_installed =
    "NDI® isn't installed on this computer. Install the free NDI runtime "
    "(https://ndi.video/download-ndi-sdk/) or NDI Tools (https://ndi.video/tools/), then restart "
    "Tandra Studio.";
const std::string not_loadable =
    "NDI® is installed on this computer but Tandra Studio couldn't load it. Reinstall the free "
    "NDI runtime (https://ndi.video/download-ndi-sdk/), then restart Tandra Studio.";

// A folder of its own holding a file that is not a library, a real library that is not the
// runtime (the C maths library, under the runtime's name) and the stand-in runtime.
struct LookupFolder {
    LookupFolder() {
        fs::create_directories(root / "text");
        fs::create_directories(root / "other");
        fs::create_directories(root / "stand_in");
        std::ofstream(root / "text" / "libndi.so.6") << "not a library\n";
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info);
        fs::create_symlink(info.dli_fname, root / "other" / "libndi.so.5");
        fs::create_symlink(TANDRA_NDI_STAND_IN, root / "stand_in" / "libndi.so.6");
    }
    ~LookupFolder() { fs::remove_all(root); }
    std::string at(const char* folder) const { return (root / folder).string(); }

    fs::path root = fs::temp_directory_path() / ("ndi-lookup-" + std::to_string(getpid()));
};

TEST(NdiRuntimeProbe, TheNamedFileComesFirstThenTheFoldersThenTheLoadersSearch) {
    EXPECT_EQ(ndi_library_candidates({"/opt/x/libndi.so", "/a", "/b"}),
              (std::vector<std::string>{"/opt/x/libndi.so", "/a/libndi.so.6", "/b/libndi.so.5",
                                        "libndi.so.6", "libndi.so.5"}));
    EXPECT_EQ(ndi_library_candidates({}), (std::vector<std::string>{"libndi.so.6", "libndi.so.5"}));
}

TEST(NdiRuntimeProbe, WhatTheLookUpFindsDecidesTheSourcesStatus) {
    const LookupFolder folder;
    struct Case {
        const char* name;
        NdiLookupPlaces places;
        NdiRuntimeFound found;
        std::string path;
        std::string status;  // of a source naming a sender; empty when a receiver may be made
    };
    const Case cases[] = {
        {"nothing anywhere",
         {folder.at("missing/libndi.so"), folder.at("none"), {}},
         NdiRuntimeFound::nothing,
         "",
         not_installed},
        {"a file that is not a library",
         {folder.at("text/libndi.so.6"), {}, {}},
         NdiRuntimeFound::failed_to_load,
         folder.at("text/libndi.so.6"),
         not_loadable},
        {"a library that is not the runtime",
         {{}, {}, folder.at("other")},
         NdiRuntimeFound::failed_to_load,
         folder.at("other/libndi.so.5"),
         not_loadable},
        {"the runtime after one that failed",
         {folder.at("text/libndi.so.6"), folder.at("stand_in"), {}},
         NdiRuntimeFound::loaded,
         folder.at("stand_in/libndi.so.6"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NdiRuntimeProbe probe = probe_ndi_runtime(c.places);
        EXPECT_EQ(probe.found, c.found);
        EXPECT_EQ(probe.path, c.path);
        EXPECT_EQ(probe.error.empty(), c.found != NdiRuntimeFound::failed_to_load) << probe.error;
        EXPECT_EQ(ndi_source_status_without_receiver("STUDIO (Camera 1)", probe).value_or(""),
                  c.status);
        // Without a sender the source asks for one, whatever the runtime.
        EXPECT_EQ(ndi_source_status_without_receiver("", probe),
                  "Choose an NDI® sender in the Inspector");
    }
}

}  // namespace
}  // namespace tandra::render
