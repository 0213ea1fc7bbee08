#pragma once
// Package files the check tests write: any listed files under a manifest with the name,
// description and preview asked for, signed by a developer key, by the makers' key, countersigned
// by it, or not at all; and the files a theme, plug-in or preset is made of.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bundle/package/signatures.h"
#include "bundle/package/tests/package_fixtures.h"

namespace tandra::check_testing {

using bundle::testing::FixtureEntry;

enum class Signer : uint8_t { none, developer, makers, countersigned };

struct FixturePackage {
    std::string type = "tandra.plugin";
    std::string name = "Waves";
    std::optional<std::string> description = "Moving water for a calm scene.";
    std::optional<std::string> thumbnail;  // a listed path
    std::vector<FixtureEntry> files;
    Signer signer = Signer::developer;
};

// The makers' key and a developer's, each from a fixed seed.
const bundle::SigningKey& makers_key();
const bundle::SigningKey& developer_key();
// 64 lower-case hexadecimal digits.
std::string key_text(const bundle::SigningKey& key);

std::string package_file_bytes(const FixturePackage& fixture);

// The PNG signature, a header chunk of that size, and padding.
std::string png_of(uint32_t width, uint32_t height);

// A "plugin.json" that passes with `extra` members added ("," and members), and the files a
// plug-in needs beside it: its linux-x64 library and preview.
std::string plugin_json(const std::string& extra = "");
std::vector<FixtureEntry> plugin_files(const std::string& plugin_json_text);
std::vector<FixtureEntry> theme_files();
// A developer-signed theme "Dusk" of those files with its preview.
FixturePackage theme_package();

// A fresh folder removed with the object.
class CheckFolder {
  public:
    CheckFolder();
    ~CheckFolder();
    std::filesystem::path write(const std::string& name, const std::string& bytes) const;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tandra::check_testing
