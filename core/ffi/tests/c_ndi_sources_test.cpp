// The NDI source picker's list through the C interface, on a system without NDI discovery.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CNdiSources, WithoutDiscoveryEveryWaitAnswersAnEmptyArray) {
    for (const uint32_t wait_ms : {0u, 1u, 5000u, 5001u, UINT32_MAX}) {
        EXPECT_EQ(take(core_ndi_sources(wait_ms)), "[]") << wait_ms;
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using ffi_testing::take;

TEST(CNdiAvailability, ThisSystemLoadsNoRuntimeAndSaysWhatToInstall) {
    EXPECT_EQ(core_ndi_available(), 0);
    const std::string text = take(core_ndi_status_text());
    EXPECT_NE(text.find("NDI"), std::string::npos);
    EXPECT_NE(text.find("restart the studio"), std::string::npos);
}

TEST(CSpoutSenders, PictureSharingDoesNotExistHere) {
    EXPECT_EQ(core_spout_senders(), nullptr);
    EXPECT_EQ(core_picture_sharing_supported(), 0);
}

}  // namespace
}  // namespace tandra
