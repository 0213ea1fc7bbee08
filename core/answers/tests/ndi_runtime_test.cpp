// Whether the NDI runtime is there, from the files a computer has, and what the user is told.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "answers/ndi_runtime.h"

namespace tandra {
namespace {

auto files(std::set<std::string> present) {
    return [present](const std::string& path) { return present.contains(path); };
}

TEST(NdiRuntime, TheInstallersFoldersComeFirstAndEmptyOnesAreSkipped) {
    const std::vector<std::string> folders = ndi_runtime_folders({"/opt/ndi6", ""});
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "/opt/ndi6");
    EXPECT_EQ(std::count(folders.begin(), folders.end(), std::string()), 0);
}

TEST(NdiRuntime, NoLibraryIsMissingAndToolsAloneAreSaidSo) {
    const auto folders = ndi_runtime_folders({});
    EXPECT_EQ(ndi_runtime_state(folders, files({})), NdiRuntimeState::missing);
    EXPECT_EQ(ndi_runtime_state(folders, files({"/opt/ndi-tools"})), NdiRuntimeState::tools_only);
}

TEST(NdiRuntime, AnInstalledLibraryIsFoundButNotLoaded) {
    EXPECT_EQ(ndi_runtime_state(ndi_runtime_folders({"/opt/ndi6"}),
                                files({"/opt/ndi6/libndi.so.6", "/opt/ndi-tools"})),
              NdiRuntimeState::not_loadable);
    EXPECT_EQ(ndi_runtime_state(ndi_runtime_folders({}), files({"/usr/local/lib/libndi.so.5"})),
              NdiRuntimeState::not_loadable);
}

TEST(NdiRuntime, EveryStateHasItsSentence) {
    for (NdiRuntimeState state : {NdiRuntimeState::ready, NdiRuntimeState::missing,
                                  NdiRuntimeState::not_loadable, NdiRuntimeState::tools_only}) {
        EXPECT_FALSE(ndi_status_text(state).empty());
    }
    EXPECT_NE(ndi_status_text(NdiRuntimeState::missing).find("restart"), std::string::npos);
}

}  // namespace
}  // namespace tandra
