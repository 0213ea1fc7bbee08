// The entry-name rule with its exact reasons, and the texts of every package fault.

#include <gtest/gtest.h>

#include <string>

#include "bundle/package/entry_name.h"
#include "bundle/package/package_error.h"

namespace tandra::bundle {
namespace {

std::string refusal(std::string_view name) {
    auto checked = check_package_entry_name(name);
    if (checked) {
        return "accepted";
    }
    EXPECT_EQ(checked.error().fault, PackageFault::unsafe);
    return checked.error().detail;
}

TEST(EntryName, RefusesWhatCouldEscapeOrBreakOnWindows) {
    struct Case {
        std::string name;
        std::string detail;
    };
    const std::string dot_dot = "points outside the file (\"..\")";
    const std::string colon = "has a \":\" in its name";
    const std::string reserved = "uses a name Windows reserves";
    const Case cases[] = {
        {"", "\"\" has no name"},
        {"../evil.txt", "\"../evil.txt\" " + dot_dot},
        {"a/./b", "\"a/./b\" " + dot_dot},
        {"a/../b", "\"a/../b\" " + dot_dot},
        {"/etc/passwd", "\"/etc/passwd\" points outside the file (an absolute path)"},
        {"\\x", "\"\\\\x\" points outside the file (an absolute path)"},
        {"a\\b.txt", "\"a\\\\b.txt\" uses a backslash, which could point outside the file on Windows"},
        {"C:x", "\"C:x\" points at a drive (an absolute path)"},
        {"1:x", "\"1:x\" " + colon},
        {"ab:c", "\"ab:c\" " + colon},
        {"Con.txt", "\"Con.txt\" " + reserved},
        {"dir/NUL", "\"dir/NUL\" " + reserved},
        {"LPT9.log.gz", "\"LPT9.log.gz\" " + reserved},
        {"a//b", "\"a//b\" has an empty part"},
        {"a/", "\"a/\" has an empty part"},
        {"x.", "\"x.\" ends in a dot or space, which Windows can't create"},
        {"x ", "\"x \" ends in a dot or space, which Windows can't create"},
        {"a\tb", "\"a\\tb\" has control characters in its name"},
        {"a\xc2\x85" "b", "\"a\\u{85}b\" has control characters in its name"},
        {std::string(1025, 'a'), "\"" + std::string(1025, 'a') + "\" has a name that's too long"},
        {std::string(256, 'a'), "\"" + std::string(256, 'a') + "\" has a part that's too long"},
        {"it's/\xe2\x80\x8b.", "\"it\\'s/\\u{200b}.\" ends in a dot or space, which Windows can't create"},
        {"\xcc\x81x.", "\"\\u{301}x.\" ends in a dot or space, which Windows can't create"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(c.name), c.detail) << c.name;
    }
}

TEST(EntryName, AcceptsOrdinaryNamesAtTheLimits) {
    const std::string exactly_1024 = std::string(255, 'a') + "/" + std::string(255, 'b') + "/" +
                                      std::string(255, 'c') + "/" + std::string(254, 'd') + "/e";
    ASSERT_EQ(exactly_1024.size(), 1024u);
    const std::string names[] = {
        "preview.png", "media/intro.mp4", "com10", "con_old.txt", "com0", ".con",
        std::string(255, 'a'), exactly_1024,
        "m\xc3\xa9" "dia/caf\xc3\xa9.png",
    };
    for (const std::string& name : names) {
        EXPECT_EQ(refusal(name), "accepted") << name.size();
    }
}

TEST(PackageErrorText, EachFaultReadsAsTheUserSeesIt) {
    PackageError wrong = package_fault(PackageFault::wrong_kind, "theme");
    wrong.other = "scene collection";
    PackageError too_new = package_fault(PackageFault::too_new, "Tandra Studio 2.1.0");
    too_new.format = 3;
    struct Case {
        PackageError error;
        std::string text;
    };
    const Case cases[] = {
        {wrong, "This is a theme file, not a scene collection file."},
        {too_new, "This file was made by a newer version of Tandra Studio (Tandra Studio 2.1.0, "
                  "file format 3). Update Studio to open it."},
        {package_fault(PackageFault::message, "This isn't a Tandra settings profile."),
         "This isn't a Tandra settings profile."},
        {package_fault(PackageFault::exists, "/tmp/a\xff.zip"),
         "/tmp/a\xef\xbf\xbd.zip already exists; nothing was overwritten."},
        {package_fault(PackageFault::unknown_kind, "tandra.widget"),
         "Tandra Studio doesn't know this kind of file (\"tandra.widget\"). It may need a newer "
         "version of Studio."},
        {package_fault(PackageFault::bad_manifest, "format 0 isn't a Tandra file format"),
         "This file is missing its manifest or the manifest is damaged (format 0 isn't a Tandra "
         "file format)."},
        {package_fault(PackageFault::too_large, "400001 files inside"),
         "This file is too large to open: 400001 files inside"},
        {package_fault(PackageFault::changed, "a.png"),
         "This file has been changed or damaged since it was made: a.png"},
        {package_fault(PackageFault::not_a_bundle, "Not a zip archive"),
         "This isn't a Tandra file, or it's damaged (Not a zip archive)."},
        {io_fault(2), "No such file or directory (os error 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(package_error_text(c.error), c.text);
    }
    EXPECT_EQ(package_error_text(package_fault(PackageFault::bad_signature)).size(), 84u);
}

}  // namespace
}  // namespace tandra::bundle
