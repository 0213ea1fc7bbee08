// Signing package files: the entries copied as stored, the new signature checked by Python's
// zipfile and cryptography on their own, and the refusals that leave the destination alone.

#include "bundle/package/package_signing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bundle/package/opened_package.h"
#include "bundle/package/package_writer.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;
using testing::FixtureEntry;

SigningKey seeded_key(uint8_t fill) {
    std::array<uint8_t, 32> seed{};
    seed.fill(fill);
    return signing_key_from_seed(seed).value();
}

class PackageSigning : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tandra-signing-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // A package as the writer makes it: a deflated JSON file and a stored picture.
        auto writer = PackageWriter::create(folder_ / "made.tpreset", PackageType::preset, "1.0.0");
        writer->add_bytes("preset.json", "{\"name\":\"" + std::string(300, 'p') + "\"}\n").value();
        writer->add_bytes("preview.png", std::string(2000, 'x')).value();
        PackageInfo info;
        info.name = "Made";
        writer->finish(info).value();
        made_ = folder_ / "made.tpreset";
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> left_in_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    fs::path folder_;
    fs::path made_;
    const SigningKey developer_ = seeded_key(11);
    const SigningKey gallery_ = seeded_key(12);
};

TEST_F(PackageSigning, SignsAndCountersignsWhatAnIndependentReaderVerifies) {
    const fs::path signed_path = folder_ / "signed.tpreset";
    const fs::path again = folder_ / "again.tpreset";
    const fs::path listed = folder_ / "listed.tpreset";
    auto state = sign_package(made_, signed_path, developer_, SigningMode::developer);
    ASSERT_TRUE(state) << package_error_text(state.error());
    EXPECT_EQ(*state, (SignatureState{Signing::publisher, hex_lower(developer_.public_key), ""}));
    ASSERT_TRUE(sign_package(made_, again, developer_, SigningMode::developer));
    EXPECT_EQ(testing::read_file_bytes(signed_path), testing::read_file_bytes(again));

    auto counted = sign_package(signed_path, listed, gallery_, SigningMode::countersign);
    ASSERT_TRUE(counted) << package_error_text(counted.error());
    EXPECT_EQ(*counted, (SignatureState{Signing::listed, hex_lower(gallery_.public_key),
                                        hex_lower(developer_.public_key)}));
    EXPECT_EQ(left_in_folder(),
              (std::vector<std::string>{"again.tpreset", "listed.tpreset", "made.tpreset",
                                        "signed.tpreset"}));

    const std::string script = R"(
import json, sys, zipfile
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey
made, signed, listed = (zipfile.ZipFile(p) for p in sys.argv[1:4])
def facts(z, name):
    i = z.getinfo(name)
    with open(z.filename, 'rb') as f:
        f.seek(i.header_offset + 26)
        n, m = int.from_bytes(f.read(2), 'little'), int.from_bytes(f.read(2), 'little')
        f.seek(i.header_offset + 30 + n + m)
        raw = f.read(i.compress_size)
    return (i.date_time, i.compress_type, i.CRC, i.external_attr, raw)
for z in (signed, listed):
    assert z.testzip() is None
    for i in made.infolist():
        assert facts(z, i.filename) == facts(made, i.filename), i.filename
manifest = signed.read('manifest.json')
sig_file = signed.read('signature.ed25519')
sig_info = signed.getinfo('signature.ed25519')
assert sig_info.compress_type == 0 and sig_info.date_time == (1980, 1, 1, 0, 0, 0)
assert [i.filename for i in signed.infolist()][-1] == 'signature.ed25519'
s = json.loads(sig_file)
assert list(s) == ['key', 'signature'] and not sig_file.endswith(b'\n')
Ed25519PublicKey.from_public_bytes(bytes.fromhex(s['key'])).verify(bytes.fromhex(s['signature']), manifest)
assert listed.read('signature.ed25519') == sig_file
c = json.loads(listed.read('countersignature.ed25519'))
message = b'tandra-studio gallery countersignature v1\n' + manifest + b'\n' + sig_file
Ed25519PublicKey.from_public_bytes(bytes.fromhex(c['key'])).verify(bytes.fromhex(c['signature']), message)
print(s['key'], c['key'])
)";
    const auto run = testing::run_python(script, {made_.string(), signed_path.string(), listed.string()});
    EXPECT_TRUE(run.ok) << run.out;
    EXPECT_EQ(run.out, hex_lower(developer_.public_key) + " " + hex_lower(gallery_.public_key) + "\n");
}

TEST_F(PackageSigning, SigningAgainReplacesTheSignatureFilesItShould) {
    const fs::path signed_path = folder_ / "signed.tpreset";
    const fs::path listed = folder_ / "listed.tpreset";
    ASSERT_TRUE(sign_package(made_, signed_path, developer_, SigningMode::developer));
    ASSERT_TRUE(sign_package(signed_path, listed, gallery_, SigningMode::countersign));
    const SigningKey other = seeded_key(13);
    const std::array<Ed25519PublicKey, 2> both{gallery_.public_key, other.public_key};

    // Countersigned again by another key: the developer's signature stays, one countersignature.
    const fs::path recounted = folder_ / "recounted.tpreset";
    ASSERT_TRUE(sign_package(listed, recounted, other, SigningMode::countersign));
    auto opened = open_package(recounted, std::nullopt, both);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->signature, (SignatureState{Signing::listed, hex_lower(other.public_key),
                                                 hex_lower(developer_.public_key)}));
    EXPECT_EQ(*opened->signature_bytes,
              *open_package(listed, std::nullopt).value().signature_bytes);

    // Signed again by a developer: both earlier files go.
    const fs::path resigned = folder_ / "resigned.tpreset";
    ASSERT_TRUE(sign_package(recounted, resigned, other, SigningMode::developer));
    auto reopened = open_package(resigned, std::nullopt, both);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->signature.signing, Signing::publisher);
    EXPECT_EQ(reopened->signature.key, hex_lower(other.public_key));
    EXPECT_FALSE(reopened->countersignature_bytes);
    // Folder entries of a package another tool made are copied as folders.
    const testing::FixtureEntry preset{"preset.json", "{}"};
    const fs::path with_folder = folder_ / "with-folder.tpreset";
    std::ofstream(with_folder, std::ios::binary) << testing::zip_bytes(
        {{"manifest.json", testing::manifest_text("tandra.preset", {preset})}, {"media/", ""}, preset});
    ASSERT_TRUE(sign_package(with_folder, with_folder, developer_, SigningMode::developer));
    const auto run = testing::run_python(
        "import sys, zipfile\nprint([i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist()])",
        {with_folder.string()});
    EXPECT_EQ(run.out, "['manifest.json', 'media/', 'preset.json', 'signature.ed25519']\n");
    // Signing in place replaces the file only when it is whole.
    ASSERT_TRUE(sign_package(resigned, resigned, developer_, SigningMode::developer));
    EXPECT_EQ(open_package(resigned, std::nullopt).value().signature.key,
              hex_lower(developer_.public_key));
}

TEST_F(PackageSigning, RefusalsLeaveTheDestinationAsItWas) {
    const FixtureEntry preset{"preset.json", "{}"};
    const std::string manifest = testing::manifest_text("tandra.preset", {preset});
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return folder_ / name;
    };
    // A manifest listing a fingerprint its file does not have.
    const FixtureEntry changed_preset{"preset.json", "[]"};
    const std::string lying_manifest = testing::manifest_text("tandra.preset", {preset});
    const fs::path lying = write("lying.tpreset", testing::zip_bytes({{"manifest.json", lying_manifest},
                                                                     changed_preset}));
    const fs::path tampered = write(
        "tampered.tpreset",
        testing::zip_bytes({{"manifest.json", manifest + " "}, preset,
                            {"signature.ed25519", sign_manifest(manifest, developer_)}}));
    struct Case {
        std::string what;
        fs::path source;
        SigningMode mode;
        std::string text;
    };
    const Case cases[] = {
        {"countersigning an unsigned package", made_, SigningMode::countersign,
         "this file has no developer signature to countersign"},
        {"a signature that does not verify", tampered, SigningMode::developer,
         "This file's signature doesn't match its contents, so it may have been tampered with."},
        {"a file unlike its manifest", lying, SigningMode::developer,
         "This file has been changed or damaged since it was made: preset.json"},
        {"no package at all", folder_ / "none.tpreset", SigningMode::developer,
         "No such file or directory (os error 2)"},
    };
    const fs::path destination = write("kept.tpreset", "kept");
    const std::vector<std::string> before = left_in_folder();
    for (const Case& c : cases) {
        auto state = sign_package(c.source, destination, developer_, c.mode);
        ASSERT_FALSE(state) << c.what;
        EXPECT_EQ(package_error_text(state.error()), c.text) << c.what;
        EXPECT_EQ(left_in_folder(), before) << c.what;
        EXPECT_EQ(testing::read_file_bytes(destination), "kept") << c.what;
    }
}

}  // namespace
}  // namespace tandra::bundle
