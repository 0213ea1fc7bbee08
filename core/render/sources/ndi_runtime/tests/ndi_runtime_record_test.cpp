// The runtime's record: which candidate is taken, why the others are refused (each refused
// library unloaded again), the texts of a runtime that can't be had, and the entries kept.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/sources/ndi_runtime/ndi_runtime_record.h"
#include "render/sources/ndi_runtime/tests/fixture/stand_in_runtime.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

const std::string stand_in = TANDRA_NDI_STAND_IN;
const std::string too_old = TANDRA_NDI_STAND_IN_TOO_OLD;

// The stand-in held loaded by the test, so that what it is told stays while the look-up loads
// and unloads it.
struct HeldStandIn {
    HeldStandIn() {
        library = dlopen(stand_in.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
        network = reinterpret_cast<StandInNdiNetworkFn>(dlsym(library, "stand_in_ndi_network"))();
        record = reinterpret_cast<StandInNdiRecordFn>(dlsym(library, "stand_in_ndi_record"))();
        network->reset();
        *record = StandInNdiRecord{};
    }
    ~HeldStandIn() {
        network->reset();
        *record = StandInNdiRecord{};
        dlclose(library);
    }
    void* library = nullptr;
    StandInNdiNetwork* network = nullptr;
    StandInNdiRecord* record = nullptr;
};

bool is_loaded(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) {
        dlclose(library);
    }
    return library != nullptr;
}

TEST(NdiRuntimeRecord, TheFirstUsableCandidateIsKeptWithEveryEntryAndItsVersion) {
    HeldStandIn held;
    const std::vector<std::string> candidates = {"/nowhere/libndi.so.6", "libndi-nowhere.so.6",
                                                 stand_in, too_old};
    auto runtime = load_ndi_runtime(candidates);
    ASSERT_TRUE(runtime.has_value()) << runtime.error().details;
    EXPECT_EQ(runtime->path, stand_in);
    EXPECT_EQ(runtime->version, "NDI SDK LINUX 6.1.1 (stand-in)");
    // Every one of the 23 entries is the library's own.
    void* const entries[] = {
        reinterpret_cast<void*>(runtime->initialize),
        reinterpret_cast<void*>(runtime->version_text),
        reinterpret_cast<void*>(runtime->is_supported_cpu),
        reinterpret_cast<void*>(runtime->find_create_v2),
        reinterpret_cast<void*>(runtime->find_destroy),
        reinterpret_cast<void*>(runtime->find_get_current_sources),
        reinterpret_cast<void*>(runtime->find_wait_for_sources),
        reinterpret_cast<void*>(runtime->recv_create_v3),
        reinterpret_cast<void*>(runtime->recv_destroy),
        reinterpret_cast<void*>(runtime->recv_connect),
        reinterpret_cast<void*>(runtime->recv_capture_v2),
        reinterpret_cast<void*>(runtime->recv_free_video_v2),
        reinterpret_cast<void*>(runtime->recv_free_audio_v2),
        reinterpret_cast<void*>(runtime->recv_free_metadata),
        reinterpret_cast<void*>(runtime->recv_get_no_connections),
        reinterpret_cast<void*>(runtime->recv_get_performance),
        reinterpret_cast<void*>(runtime->send_create),
        reinterpret_cast<void*>(runtime->send_destroy),
        reinterpret_cast<void*>(runtime->send_video_v2),
        reinterpret_cast<void*>(runtime->send_audio_v2),
        reinterpret_cast<void*>(runtime->send_get_no_connections),
        reinterpret_cast<void*>(runtime->send_clear_connection_metadata),
        reinterpret_cast<void*>(runtime->send_add_connection_metadata),
    };
    ASSERT_EQ(std::size(entries), ndi_runtime_entries.size());
    for (size_t i = 0; i < ndi_runtime_entries.size(); ++i) {
        EXPECT_EQ(entries[i], dlsym(held.library, std::string(ndi_runtime_entries[i]).c_str()))
            << ndi_runtime_entries[i];
    }
    EXPECT_FALSE(is_loaded(too_old)) << "a later candidate is never touched";

    held.network->has_version = false;
    auto unknown = load_ndi_runtime(candidates);
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->version, "(unknown version)");
}

TEST(NdiRuntimeRecord, EachRefusedCandidateIsNamedWithItsReasonAndUnloaded) {
    HeldStandIn held;
    const fs::path folder = fs::temp_directory_path() / ("ndi-record-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string text_file = (folder / "libndi.so.6").string();
    std::ofstream(text_file) << "not a library\n";

    struct Case {
        const char* name;
        std::vector<std::string> candidates;
        void (*steer)(StandInNdiNetwork&, StandInNdiRecord&);
        std::string details;  // empty: loaded from the stand-in
    };
    const auto nothing = [](StandInNdiNetwork&, StandInNdiRecord&) {};
    const Case cases[] = {
        {"a runtime lacking an entry, then one that has them all",
         {too_old, stand_in},
         nothing,
         ""},
        {"a runtime lacking an entry alone",
         {too_old},
         nothing,
         too_old + ": it has no NDIlib_recv_connect"},
        {"a processor it can't run on",
         {stand_in},
         [](StandInNdiNetwork& n, StandInNdiRecord&) { n.supported_cpu = false; },
         stand_in + ": this computer's processor can't run NDI (it needs SSE4.2)"},
        {"a runtime that doesn't start",
         {stand_in},
         [](StandInNdiNetwork&, StandInNdiRecord& r) { r.starts = false; },
         stand_in + ": the NDI runtime didn't start"},
        {"two failures in the order tried",
         {too_old, "", "libndi-nowhere.so.6", stand_in},
         [](StandInNdiNetwork&, StandInNdiRecord& r) { r.starts = false; },
         too_old + ": it has no NDIlib_recv_connect; " + stand_in +
             ": the NDI runtime didn't start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        held.network->reset();
        *held.record = StandInNdiRecord{};
        c.steer(*held.network, *held.record);
        auto runtime = load_ndi_runtime(c.candidates);
        if (c.details.empty()) {
            ASSERT_TRUE(runtime.has_value()) << runtime.error().details;
            EXPECT_EQ(runtime->path, stand_in);
        } else {
            ASSERT_FALSE(runtime.has_value());
            EXPECT_TRUE(runtime.error().installed);
            EXPECT_EQ(runtime.error().details, c.details);
        }
        EXPECT_FALSE(is_loaded(too_old)) << "a refused library is unloaded";
    }

    // A file that is not a library is named with the loader's reason.
    auto unreadable = load_ndi_runtime(std::vector<std::string>{text_file});
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_TRUE(unreadable.error().details.starts_with(text_file + ": "))
        << unreadable.error().details;
    EXPECT_EQ(ndi_load_error_text(unreadable.error()),
              "ndi: an NDI runtime is installed but didn't load (" + unreadable.error().details +
                  "); reinstall it from https://ndi.video/download-ndi-sdk/");
    fs::remove_all(folder);
}

TEST(NdiRuntimeRecord, NothingThereListsEveryPlaceLookedIn) {
    const std::vector<std::string> candidates = {"", "/nowhere/libndi.so.6", "libndi-nowhere.so.6"};
    auto runtime = load_ndi_runtime(candidates);
    ASSERT_FALSE(runtime.has_value());
    EXPECT_FALSE(runtime.error().installed);
    EXPECT_EQ(ndi_load_error_text(runtime.error()),
              "ndi: no NDI runtime (libndi.so.6 isn't installed; looked in , /nowhere/libndi.so.6, "
              "libndi-nowhere.so.6); install it from https://ndi.video/download-ndi-sdk/");
    // This test's process has no runtime in the places its environment names.
    const auto process = ndi_runtime();
    ASSERT_FALSE(process.has_value());
    EXPECT_EQ(process.error(), "libndi.so.6 isn't installed");
    EXPECT_EQ(ndi_runtime().error(), process.error());  // kept, not looked for again
}

TEST(NdiRuntimeRecord, ALoadersFailureIsNotFoundOnlyWhenEveryPlaceTriedSaysSo) {
    struct Case {
        const char* text;
        bool not_found;
    };
    const Case cases[] = {
        {"libndi.so.6: cannot open shared object file: No such file or directory", true},
        {"/x/libndi.so.6: invalid ELF header", false},
        {"dlopen(libndi.dylib): tried: '/a/libndi.dylib' (no such file), '/b/libndi.dylib' (no "
         "such file (really))",
         true},
        {"dlopen(libndi.dylib): tried: '/a/libndi.dylib' (no such file), '/b/libndi.dylib' "
         "(mach-o file, but is an incompatible architecture)",
         false},
        {"tried: '/a' (unclosed no such file", true},  // no reason read: the whole text
        {"The specified module could not be found. (os error 126)", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_not_found_failure(c.text), c.not_found) << c.text;
    }
}

TEST(NdiRuntimeRecord, TextsReachTheRuntimeWithoutTheirNuls) {
    using namespace std::string_literals;
    EXPECT_EQ(to_c_string_without_nuls("a\0b"s), "ab");
    EXPECT_EQ(to_c_string_without_nuls("\0\0"s), "");
    EXPECT_EQ(to_c_string_without_nuls("STUDIO (Cam)"), "STUDIO (Cam)");
}

}  // namespace
}  // namespace tandra::render
