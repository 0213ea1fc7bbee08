// Opening the core applies the encoder memory once per process: the first opening reads the file
// and replaces the skip list, a later one leaves both alone (what was recorded and forgotten since
// decides then).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/encoder_memory/encoder_skips.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs in a process of its own (the death test's), where no core has been opened yet. Each
// failed expectation ends it with its own code, so the parent names what went wrong.
[[noreturn]] void open_twice_and_exit(const std::filesystem::path& folder) {
    const std::filesystem::path memory = folder / "hardware-encoders.json";
    const std::filesystem::path aside = folder / "hardware-encoders.json.damaged";
    setenv("TANDRA_ENCODER_MEMORY", memory.c_str(), 1);
    // A file that is not JSON at all is moved aside whenever the memory is read.
    write_text(memory, "not json {");
    encoder_skip_list().replace({"h264_nvenc"});

    {
        CoreHandle first(core_open(nullptr, nullptr));
        if (first == nullptr)
            std::exit(10);
    }
    if (!std::filesystem::exists(aside) || std::filesystem::exists(memory))
        std::exit(11);
    if (!encoder_skip_list().current().empty())
        std::exit(12);

    std::filesystem::remove(aside);
    write_text(memory, "not json {");
    encoder_skip_list().replace({"h264_amf"});
    {
        CoreHandle second(core_open(nullptr, nullptr));
        if (second == nullptr)
            std::exit(20);
    }
    if (std::filesystem::exists(aside) || !std::filesystem::exists(memory))
        std::exit(21);
    if (encoder_skip_list().current() != std::vector<std::string>{"h264_amf"})
        std::exit(22);
    std::exit(0);
}

TEST(EncoderMemoryStartDeathTest, OnlyTheFirstOpeningOfAProcessAppliesTheMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    // The first opening reports the damaged file it moved aside.
    EXPECT_EXIT(open_twice_and_exit(folder.path()), testing::ExitedWithCode(0),
                "encoder memory: .*damaged");
}

}  // namespace
}  // namespace tandra
