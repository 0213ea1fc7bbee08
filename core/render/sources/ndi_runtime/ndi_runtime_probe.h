#pragma once
// The NDI runtime is not part of the program: it is looked for when first needed, in the places
// its installers use, and loaded with the system's dynamic loader. What the look-up found decides
// the text that tells the user what to install.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

enum class NdiRuntimeFound : unsigned char { loaded, failed_to_load, nothing };

struct NdiRuntimeProbe {
    NdiRuntimeFound found = NdiRuntimeFound::nothing;
    std::string path;   // the file loaded (loaded), or the one that would not load
    std::string error;  // the loader's reason when not loaded
};

// Where to look: the environment's TANDRA_NDI_LIBRARY (a file), NDI_RUNTIME_DIR_V6 and
// NDI_RUNTIME_DIR_V5 (folders); unset ones are empty.
struct NdiLookupPlaces {
    std::string library_file;
    std::string runtime_dir_v6;
    std::string runtime_dir_v5;
};

NdiLookupPlaces ndi_lookup_places_from_environment();

// The files to try, in order: the named file, the runtime in each named folder, then the
// runtime's names for the loader's own search (where the runtime's installer puts it).
std::vector<std::string> ndi_library_candidates(const NdiLookupPlaces& places);

// Tries the candidates in order; the first that loads and has the runtime's entry stays loaded
// for the rest of the process. A file that is there but does not load (or is not the runtime)
// is remembered as found but failed, unless a later candidate loads.
NdiRuntimeProbe probe_ndi_runtime(const NdiLookupPlaces& places);

// The look-up of this process's environment, made once on first use.
const NdiRuntimeProbe& ndi_runtime_probe();
bool ndi_runtime_loaded();

inline constexpr std::string_view ndi_runtime_download_address =
    "https://ndi.video/download-ndi-sdk/";
inline constexpr std::string_view ndi_tools_address = "https://ndi.video/tools/";
inline constexpr std::string_view ndi_choose_sender_text = "Choose an NDI® sender in the Inspector";

// The user's sentence on what to install (the look-up not loading the runtime); for a loaded
// runtime it is the not-installed one, which nothing then shows.
std::string ndi_runtime_missing_text(const NdiRuntimeProbe& probe);

// The status of an NDI source while no receiver is made for it: asking for a sender when none
// is named, else the missing runtime's sentence; none when a receiver may be made.
std::optional<std::string> ndi_source_status_without_receiver(std::string_view sender_name,
                                                              const NdiRuntimeProbe& probe);

}  // namespace tandra::render
