// Where this process's core found the files it reads beside its library: what a check of an
// installation asks, with the build tree out of reach.

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "gpu/library.h"
#include "json/value.h"
#include "render/lettering/text_engine/text_engine.h"

extern "C" {

TANDRA_API char* core_found_files(void) {
    return tandra::guarded_entry("core_found_files", []() -> char* {
        namespace json = tandra::json;
        const auto library = tandra::gpu::gpu_library();
        const std::string fonts = tandra::render::installed_display_font_dir();
        return tandra::value_to_c_string(json::Object{
            {"display_fonts", fonts},
            {"display_fonts_known", tandra::render::builtin_display_fonts().size()},
            {"display_fonts_read", tandra::render::display_fonts_in(fonts)},
            {"gpu_library", library ? (*library)->path() : tandra::gpu::library_path()},
            {"gpu_library_error",
             library ? json::Value(nullptr) : json::Value(library.error().message)},
        });
    });
}

}  // extern "C"
