#include "update/update_error.h"

#include <gtest/gtest.h>

#include <string_view>

#include "update/update_notice.h"

namespace tandra::update {
namespace {

TEST(UpdateErrors, ASaveFailureSaysWhatTheSystemSaid) {
    const UpdateError error = save_failed_error(std::make_error_code(std::errc::no_space_on_device));
    ASSERT_TRUE(std::holds_alternative<UpdateSaveFailed>(error));
    EXPECT_EQ(update_error_text(error),
              "Couldn't save the update: " +
                  std::make_error_code(std::errc::no_space_on_device).message());
}

TEST(UpdateErrors, InvalidBytesOfATextBecomeOneReplacementEach) {
    const std::string_view bytes("ok \xFF then \xE2\x82 and \xC3\xA9", 19);
    const UpdateError error = text_error(bytes);
    ASSERT_TRUE(std::holds_alternative<UpdateText>(error));
    EXPECT_EQ(update_error_text(error), "ok \xEF\xBF\xBD then \xEF\xBF\xBD and \xC3\xA9");
}

TEST(UpdateErrors, AValidTextStaysAsItIs) {
    const std::string_view bytes = "Straße";
    EXPECT_EQ(text_error(bytes), UpdateError(UpdateText{"Straße"}));
}

TEST(UpdateErrors, ADeferralCarriesItsNotice) {
    const UpdateError error = UpdateDeferred{update_deferral_notice("live")};
    EXPECT_EQ(update_error_text(error), update_deferral_notice("live"));
}

}  // namespace
}  // namespace tandra::update
