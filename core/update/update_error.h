#pragma once
// The update service's errors that the core makes: an install that waits for the studio to be
// free (its notice), a download that couldn't be saved (its message), and a text from elsewhere.

#include <span>
#include <string>
#include <system_error>
#include <variant>

namespace tandra::update {

struct UpdateDeferred {
    std::string notice;
    friend bool operator==(const UpdateDeferred&, const UpdateDeferred&) = default;
};
struct UpdateSaveFailed {
    std::string message;
    friend bool operator==(const UpdateSaveFailed&, const UpdateSaveFailed&) = default;
};
struct UpdateText {
    std::string text;
    friend bool operator==(const UpdateText&, const UpdateText&) = default;
};

using UpdateError = std::variant<UpdateDeferred, UpdateSaveFailed, UpdateText>;

// The text an error is shown with, whatever its kind.
const std::string& update_error_text(const UpdateError& error);

// "Couldn't save the update: " and the error's text.
UpdateError save_failed_error(std::error_code error);

// The bytes read as UTF-8, each invalid sequence read as U+FFFD.
UpdateError text_error(std::span<const char> bytes);

}  // namespace tandra::update
