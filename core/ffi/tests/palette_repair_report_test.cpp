// What opening mends in a collection's neon palettes reaches the front end in the load report.

#include <gtest/gtest.h>

#include <string>

#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* scene = "0192f3a0-7a5e-7000-8000-0000000000b1";

// A saved collection with `palettes` (a JSON array's inside) as its "neon_palettes".
void save_with_palettes(const ScratchFolder& folder, const std::string& palettes) {
    {
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        take(core_apply_transaction(core.get(), ui_transaction("A", create_scene(scene, "A")).c_str()));
        ASSERT_EQ(core_save_now(core.get(), 5000), 1);
    }
    const auto file = folder.path() / "collection.json";
    std::string text = read_file(file);
    ASSERT_TRUE(text.starts_with("{\n"));
    text.insert(2, "  \"neon_palettes\": [" + palettes + "],\n");
    write_file(file, text);
}

std::string loaded_from(const std::string& state) {
    const std::string key = R"("loaded_from":)";
    const size_t at = state.find(key);
    const size_t end = state.rfind(R"(,"rev":)");
    if (at == std::string::npos || end == std::string::npos || end < at) {
        return state;
    }
    return state.substr(at + key.size(), end - at - key.size());
}

TEST(PaletteRepairReport, WhatOpeningMendedIsInTheLoadReport) {
    struct Case {
        const char* what;
        std::string palettes;
        std::string report;
    };
    const Case cases[] = {
        {"nothing to mend",
         R"({"id":"0192f3a0-7a5e-7000-8000-0000000000c1","name":"Warm","colors":["#ff0000"]})",
         R"({"from":"primary"})"},
        {"a name taken twice",
         R"({"id":"0192f3a0-7a5e-7000-8000-0000000000c1","name":"Warm","colors":["#ff0000"]},)"
         R"({"id":"0192f3a0-7a5e-7000-8000-0000000000c2","name":"Warm","colors":["#00ff00"]})",
         R"({"from":"primary","repairs":[")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        save_with_palettes(folder, c.palettes);
        CoreHandle core(core_open(folder.path().c_str(), nullptr));
        ASSERT_NE(core, nullptr);
        const std::string report = loaded_from(take(core_state(core.get())));
        EXPECT_TRUE(report.starts_with(c.report)) << report;
        if (c.report.ends_with("[\"")) {
            EXPECT_NE(report.find("Warm 2"), std::string::npos) << report;
        }
    }
}

}  // namespace
}  // namespace tandra
