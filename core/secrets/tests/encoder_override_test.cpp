#include "secrets/encoder_override_slot.h"

#include <gtest/gtest.h>

#include "secrets/memory_secret_store.h"

namespace tandra::credentials {
namespace {

struct OverrideCase {
    std::string_view given;
    std::optional<std::string_view> stored;  // none: the slot is cleared
};

TEST(EncoderOverrideSlot, StoresOnlyWhatIsSetInItsStoredForm) {
    const OverrideCase cases[] = {
        {R"({"lines":0,"fps":30,"encoder":"auto"})", R"({"lines":null,"fps":30})"},
        {R"({"kbps":6000,"encoder":"hardware"})",
         R"({"lines":null,"fps":null,"kbps":6000,"encoder":"hardware"})"},
        {R"({"lines":720,"other":[1,2]})", R"({"lines":720,"fps":null})"},
        {R"([1080,null,null,"software"])", R"({"lines":1080,"fps":null,"encoder":"software"})"},
        {R"({"encoder":"auto"})", std::nullopt},
        {"{}", std::nullopt},
        {"  ", std::nullopt},
        {"", std::nullopt},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.given);
        MemorySecretStore store;
        CredentialSlots slots(store);
        ASSERT_EQ(write_stored_encoder_override(slots, "d1", R"({"fps":24})"), std::nullopt);
        ASSERT_EQ(write_stored_encoder_override(slots, "d1", c.given), std::nullopt);
        std::optional<EncoderOverride> read = read_stored_encoder_override(slots, "d1");
        if (c.stored) {
            EXPECT_EQ(slots.read("d1", encode_override_word), std::string(*c.stored));
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(encoder_override_text(*read), *c.stored);
        } else {
            EXPECT_EQ(slots.read("d1", encode_override_word), std::nullopt);
            EXPECT_FALSE(read.has_value());
        }
    }
}

TEST(EncoderOverrideSlot, RefusesWhatDoesNotReadAndKeepsTheStoredOne) {
    const std::string_view refused[] = {
        "3", R"("x")", R"([1,2,3,"auto",5])", R"({"fps":"30"})", R"({"fps":-1})", R"({"fps":4294967296})",
        R"({"encoder":"gpu"})", R"({"fps":30} x)",
    };
    for (std::string_view text : refused) {
        SCOPED_TRACE(text);
        MemorySecretStore store;
        CredentialSlots slots(store);
        ASSERT_EQ(write_stored_encoder_override(slots, "d1", R"({"fps":24})"), std::nullopt);
        std::optional<std::string> error = write_stored_encoder_override(slots, "d1", text);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->rfind("couldn't read the encoder override: ", 0), 0u) << *error;
        EXPECT_EQ(read_stored_encoder_override(slots, "d1")->fps, 24u);
    }
}

TEST(EncoderOverrideSlot, AStoredTextThatNoLongerReadsIsNoOverride) {
    MemorySecretStore store;
    ASSERT_TRUE(store.set("encode-override:d1", "{broken"));
    CredentialSlots slots(store);
    EXPECT_FALSE(read_stored_encoder_override(slots, "d1").has_value());
}

}  // namespace
}  // namespace tandra::credentials
