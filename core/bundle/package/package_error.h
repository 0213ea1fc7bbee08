#pragma once
// The one error of packages: what went wrong, in the variant that says which kind of fault it is,
// with the detail the raising step words. Its text is shown to the user unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra::bundle {

enum class PackageFault : uint8_t {
    io,              // detail: the system's description
    not_a_bundle,    // detail: the archive reader's description
    bad_manifest,    // detail: what is wrong
    unknown_kind,    // detail: the "type" text found
    wrong_kind,      // detail: the kind found; other: the kind asked for
    too_new,         // detail: who made the file; format
    unsafe,          // detail: what is unsafe
    too_large,       // detail: what is too large
    changed,         // detail: which entry
    bad_signature,
    message,         // detail: a whole sentence
    secret_in_export,
    exists,          // detail: the path
};

struct PackageError {
    PackageFault fault = PackageFault::message;
    std::string detail;
    std::string other;
    uint32_t format = 0;

    friend bool operator==(const PackageError&, const PackageError&) = default;
};

// The text the user reads.
std::string package_error_text(const PackageError& error);

PackageError package_fault(PackageFault fault, std::string detail = {});
// The missing-manifest fault: "there's no manifest.json".
PackageError missing_manifest_error();
// The system's text for errno code `code`, then " (os error ", the code and ")".
PackageError io_fault(int code);

}  // namespace tandra::bundle
