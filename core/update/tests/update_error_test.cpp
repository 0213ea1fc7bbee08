#include "update/update_error.h"

#include <gtest/gtest.h>

#include <string_view>

#include "update/update_notice.h"

namespace tandra::update {
namespace {

using namespace update_errors;

TEST(UpdateErrors, ASaveFailureSaysWhatTheSystemSaid) {
    const UpdateError error = save_failed_error(std::make_error_code(std::errc::no_space_on_device));
    ASSERT_TRUE(std::holds_alternative<Io>(error));
    EXPECT_EQ(describe_update_error(error),
              "Couldn't save the update: " +
                  std::make_error_code(std::errc::no_space_on_device).message());
}

TEST(UpdateErrors, InvalidBytesOfATextBecomeOneReplacementEach) {
    const std::string_view bytes("ok \xFF then \xE2\x82 and \xC3\xA9", 19);
    const UpdateError error = text_error(bytes);
    ASSERT_TRUE(std::holds_alternative<Install>(error));
    EXPECT_EQ(describe_update_error(error), "ok \xEF\xBF\xBD then \xEF\xBF\xBD and \xC3\xA9");
}

TEST(UpdateErrors, AValidTextStaysAsItIs) {
    const std::string_view bytes = "Straße";
    EXPECT_EQ(text_error(bytes), UpdateError(Install{"Straße"}));
}

TEST(UpdateErrors, ADeferralCarriesItsNotice) {
    const UpdateError error = Busy{update_deferral_notice("live")};
    EXPECT_EQ(describe_update_error(error), update_deferral_notice("live"));
}

}  // namespace
}  // namespace tandra::update

namespace tandra::update {
namespace {

using namespace update_errors;

// Each error's sentence and kind, the numbers in plain decimal and the texts as they are.
TEST(UpdateErrors, EachErrorHasItsSentenceAndKind) {
    struct Case {
        UpdateError error;
        std::string text;
        UpdateErrorKind kind;
    };
    const Case cases[] = {
        {Unreachable{"connection refused"}, "Couldn't reach Tandra's downloads: connection refused",
         UpdateErrorKind::network},
        {Status{503}, "Tandra's downloads answered with status 503", UpdateErrorKind::network},
        {NotAllowed{true},
         "Internal builds are for the Tandra team, and this Tandra Connect account isn't on it.",
         UpdateErrorKind::not_allowed},
        {NotAllowed{false},
         "Internal builds are for the Tandra team: sign in to Tandra Connect with your team "
         "account.",
         UpdateErrorKind::not_allowed},
        {NoChannel{"beta"}, "There's no \"beta\" update channel", UpdateErrorKind::no_channel},
        {OlderSequence{41, 42},
         "The update information is older than what this Studio has already seen (sequence 41, "
         "seen 42), so it was ignored",
         UpdateErrorKind::manifest},
        {NotHttps{"http://a.example/x"},
         "Refusing an address that isn't https: http://a.example/x", UpdateErrorKind::manifest},
        {NotAVersion{"\"1.4\": unexpected end of input while parsing minor version number"},
         "Not a version: \"1.4\": unexpected end of input while parsing minor version number",
         UpdateErrorKind::manifest},
        {WrongSize{1000, 999},
         "The download is the wrong size, so it was deleted (expected 1000 bytes, got 999)",
         UpdateErrorKind::integrity},
        {ChecksumMismatch{"AB", "cd"},
         "The download doesn't match its checksum, so it was deleted (expected AB, got cd)",
         UpdateErrorKind::integrity},
        {Cancelled{}, "The download was stopped", UpdateErrorKind::cancelled},
        {PackageManager{}, "This copy of Studio is updated by its package manager, not by Studio",
         UpdateErrorKind::package_manager},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe_update_error(c.error), c.text);
        EXPECT_EQ(update_error_kind(c.error), c.kind) << c.text;
    }
}

}  // namespace
}  // namespace tandra::update
