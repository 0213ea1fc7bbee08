#include "check_fixtures.h"

#include <stdlib.h>

#include <array>
#include <fstream>

#include "base/hex_bytes.h"
#include "json/write.h"

namespace tandra::check_testing {
namespace {

bundle::SigningKey key_from(uint8_t seed) {
    std::array<uint8_t, 32> bytes{};
    bytes.fill(seed);
    return bundle::signing_key_from_seed(bytes).value();
}

std::string quoted_json(std::string_view text) {
    std::string out;
    json::append_string(out, text);
    return out;
}

std::string manifest_of(const FixturePackage& fixture) {
    std::string text = "{\"type\":" + quoted_json(fixture.type) +
                       ",\"format\":1,\"created\":\"2026-01-02T03:04:05Z\",\"app\":\"1.0.0\","
                       "\"name\":" + quoted_json(fixture.name);
    if (fixture.description) {
        text += ",\"description\":" + quoted_json(*fixture.description);
    }
    if (fixture.thumbnail) {
        text += ",\"thumbnail\":" + quoted_json(*fixture.thumbnail);
    }
    text += ",\"contents\":[";
    for (size_t i = 0; i < fixture.files.size(); ++i) {
        text += (i ? "," : "") + std::string("{\"path\":") + quoted_json(fixture.files[i].name) +
                ",\"sha256\":\"" + bundle::testing::sha256_hex(fixture.files[i].bytes) +
                "\",\"bytes\":" + std::to_string(fixture.files[i].bytes.size()) + "}";
    }
    return text + "]}";
}

}  // namespace

const bundle::SigningKey& makers_key() {
    static const bundle::SigningKey key = key_from(0x4d);
    return key;
}

const bundle::SigningKey& developer_key() {
    static const bundle::SigningKey key = key_from(0x64);
    return key;
}

std::string key_text(const bundle::SigningKey& key) {
    return hex_lower(key.public_key);
}

std::string package_file_bytes(const FixturePackage& fixture) {
    const std::string manifest = manifest_of(fixture);
    std::vector<FixtureEntry> entries{{"manifest.json", manifest}};
    if (fixture.signer != Signer::none) {
        const std::string signature = bundle::sign_manifest(
            manifest, fixture.signer == Signer::makers ? makers_key() : developer_key());
        entries.emplace_back("signature.ed25519", signature);
        if (fixture.signer == Signer::countersigned) {
            entries.emplace_back("countersignature.ed25519",
                                 bundle::countersign_manifest(manifest, signature, makers_key()));
        }
    }
    entries.insert(entries.end(), fixture.files.begin(), fixture.files.end());
    return bundle::testing::zip_bytes(entries);
}

std::string png_of(uint32_t width, uint32_t height) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (const uint32_t number : {width, height}) {
        for (const int shift : {24, 16, 8, 0}) {
            bytes += static_cast<char>((number >> shift) & 0xff);
        }
    }
    return bytes + std::string(13, '\0');
}

std::string plugin_json(const std::string& extra) {
    return R"({"id":"com.example.waves","name":"Waves","version":"1.2.0",)"
           R"("abi":{"major":1,"minMinor":5},"kinds":["source"],)"
           R"("binaries":{"linux-x64":"bin/linux-x64/libwaves.so"},)"
           R"("sourceTypes":[{"id":"waves","name":"Waves"}],"permissions":["scenes:read"])" +
           extra + "}";
}

std::vector<FixtureEntry> plugin_files(const std::string& plugin_json_text) {
    return {{"plugin.json", plugin_json_text},
            {"bin/linux-x64/libwaves.so", "\x7f" "ELF" + std::string(60, '\2')},
            {"preview.png", png_of(1280, 800)}};
}

std::vector<FixtureEntry> theme_files() {
    return {{"theme.json", R"({"format":"tandra-theme/1","id":"dusk","tokens":{}})"},
            {"preview.png", png_of(1600, 1000)}};
}

FixturePackage theme_package() {
    FixturePackage fixture;
    fixture.type = "tandra.theme";
    fixture.name = "Dusk";
    fixture.files = theme_files();
    fixture.thumbnail = "preview.png";
    return fixture;
}

CheckFolder::CheckFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandra-checks-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

CheckFolder::~CheckFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path CheckFolder::write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

}  // namespace tandra::check_testing
