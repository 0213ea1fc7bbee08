// Reads the input as JSON text into a few records. Whatever reads must read the same from the
// parsed value, and must write compact text and a document that read back equal. Parsed as a
// package document, it is also read as each package record under the package rules: whatever
// reads must print a document that reads back equal (the manifest also in its own order).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bundle/records/documents/collection_entry.h"
#include "bundle/records/documents/manifest.h"
#include "bundle/records/documents/preset_doc.h"
#include "bundle/records/hardware/hardware_check.h"
#include "bundle/records/values/bundle_reading.h"
#include "json/record.h"
#include "json/text_reader.h"
#include "record_samples.h"

namespace {

using namespace tandra;

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

template <typename T>
void check(std::string_view text) {
    auto read = json::read_text<T>(text);
    if (!read) {
        require(!read.error().message.empty() && read.error().line > 0);
        return;
    }
    // A text record may skip members nested deeper than a parsed value can be.
    if (auto parsed = json::parse_json_value(text)) {
        auto from_value = json::read_value<T>(*parsed);
        require(from_value.has_value() && *from_value == *read);
    }
    if (!fuzz_records::finite(*read)) {
        return;
    }
    // Written defaults can nest a level deeper than what was read; the writer then refuses.
    if (auto written = json::to_compact(*read)) {
        auto back = json::read_text<T>(*written);
        require(back.has_value() && *back == *read);
    }
    if (auto document = json::to_document(*read)) {
        auto back = json::read_value<T>(*document);
        require(back.has_value() && *back == *read);
    }
}

// A record of a package document. A 32-bit number that a wide one overflowed prints as null and
// may then not read back; any other printed document must.
template <typename T>
void check_package_record(const json::Value& document) {
    auto read = bundle::read_record<T>(document);
    if (!read) {
        require(!read.error().message.empty());
        return;
    }
    auto printed = bundle::write_document_text(*read);
    if (!printed) {
        return;  // nested past the writer's limit
    }
    auto reparsed = bundle::parse_document(*printed);
    require(reparsed.has_value());
    auto back = bundle::read_record<T>(*reparsed);
    require((back.has_value() && *back == *read) ||
            printed->find("null") != std::string::npos);
}

void check_package(std::string_view text) {
    auto document = bundle::parse_document(text);
    if (!document) {
        return;
    }
    check_package_record<bundle::Manifest>(*document);
    check_package_record<bundle::PresetDoc>(*document);
    check_package_record<std::vector<bundle::CollectionEntry>>(*document);
    check_package_record<bundle::Hardware>(*document);
    if (auto manifest = bundle::read_manifest(*document)) {
        auto text_form = bundle::write_manifest_text(*manifest);
        require(text_form.has_value());
        auto reparsed = bundle::parse_document(*text_form);
        require(reparsed.has_value());
        auto back = bundle::read_manifest(*reparsed);
        require(back.has_value() && *back == *manifest);
    }
    if (auto hardware = bundle::read_hardware(*document)) {
        const std::string platforms[] = {"linux-x64"};
        (void)bundle::check_hardware(*hardware, platforms,
                                     [](std::string_view path) { return !path.empty(); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check<fuzz_records::Settings>(text);
    check<fuzz_records::Test>(text);
    check<fuzz_records::Property>(text);
    check<fuzz_records::Command>(text);
    check<fuzz_records::Transaction>(text);
    check_package(text);
    return 0;
}
