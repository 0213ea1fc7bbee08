#include "bundle/package/package_error.h"

#include <cstring>
#include <utility>

#include "base/unicode.h"

namespace tandra::bundle {

PackageError package_fault(PackageFault fault, std::string detail) {
    PackageError error;
    error.fault = fault;
    error.detail = std::move(detail);
    return error;
}

PackageError missing_manifest_error() {
    return package_fault(PackageFault::bad_manifest, "there's no manifest.json");
}

PackageError io_fault(int code) {
    std::string text = std::strerror(code);
    text += " (os error " + std::to_string(code) + ")";
    return package_fault(PackageFault::io, std::move(text));
}

std::string package_error_text(const PackageError& error) {
    const std::string& d = error.detail;
    switch (error.fault) {
        case PackageFault::io:
        case PackageFault::message:
            return d;
        case PackageFault::not_a_bundle:
            return "This isn't a Tandra file, or it's damaged (" + d + ").";
        case PackageFault::bad_manifest:
            return "This file is missing its manifest or the manifest is damaged (" + d + ").";
        case PackageFault::unknown_kind:
            return "Tandra Studio doesn't know this kind of file (\"" + d +
                   "\"). It may need a newer version of Studio.";
        case PackageFault::wrong_kind:
            return "This is a " + d + " file, not a " + error.other + " file.";
        case PackageFault::too_new:
            return "This file was made by a newer version of Tandra Studio (" + d +
                   ", file format " + std::to_string(error.format) + "). Update Studio to open it.";
        case PackageFault::unsafe:
            return "This file isn't safe to open: " + d;
        case PackageFault::too_large:
            return "This file is too large to open: " + d;
        case PackageFault::changed:
            return "This file has been changed or damaged since it was made: " + d;
        case PackageFault::bad_signature:
            return "This file's signature doesn't match its contents, so it may have been "
                   "tampered with.";
        case PackageFault::secret_in_export:
            return "Nothing was written: the export would have included one of your saved keys "
                   "or passwords (" +
                   d + ").";
        case PackageFault::exists: {
            std::string path;
            size_t pos = 0;
            while (std::optional<char32_t> c = decode_utf8_at(d, pos)) {
                append_utf8(path, *c);
            }
            return path + " already exists; nothing was overwritten.";
        }
    }
    return d;
}

}  // namespace tandra::bundle
