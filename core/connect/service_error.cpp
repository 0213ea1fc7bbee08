#include "connect/service_error.h"

#include <cstdio>

#include <fmt/format.h>

namespace tandra::connect {

ServiceError service_error(std::string_view message, std::string_view code) {
    return ServiceError{std::string(message), std::nullopt, code, std::nullopt};
}

ServiceError upload_notes_error(std::string_view failure) {
    const std::string line = fmt::format("tandra: connect: upload notes: {}\n", failure);
    std::fputs(line.c_str(), stderr);
    return service_error(
        "Studio couldn't keep its notes about this upload in its settings folder. Check that "
        "there's room on your computer, then try again.",
        "storage");
}

ServiceError store_failure_to_service_error(const Error& failure) {
    return service_error(
        fmt::format("Studio couldn't reach your computer's password store: {}", failure.message),
        "storage");
}

}  // namespace tandra::connect
