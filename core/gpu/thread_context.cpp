#include "gpu/thread_context.h"

#include <dlfcn.h>

namespace tandra::gpu {

namespace {

// The few EGL calls needed, declared here: EGL is only ever loaded by the GPU library itself.
using EglHandle = void*;
using EglBoolean = unsigned int;
using GetCurrent = EglHandle (*)();
using GetCurrentSurface = EglHandle (*)(int which);
using MakeCurrent = EglBoolean (*)(EglHandle display, EglHandle draw, EglHandle read,
                                   EglHandle context);
constexpr int egl_draw = 0x3059;
constexpr int egl_read = 0x305A;

struct Egl {
    GetCurrent current_context = nullptr;
    GetCurrent current_display = nullptr;
    GetCurrentSurface current_surface = nullptr;
    MakeCurrent make_current = nullptr;
    bool usable() const {
        return current_context && current_display && current_surface && make_current;
    }
};

// Only an EGL the GPU library already loaded matters; none is ever loaded for this.
Egl loaded_egl() {
    Egl egl;
    void* library = ::dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return egl;
    }
    egl.current_context = reinterpret_cast<GetCurrent>(::dlsym(library, "eglGetCurrentContext"));
    egl.current_display = reinterpret_cast<GetCurrent>(::dlsym(library, "eglGetCurrentDisplay"));
    egl.current_surface =
        reinterpret_cast<GetCurrentSurface>(::dlsym(library, "eglGetCurrentSurface"));
    egl.make_current = reinterpret_cast<MakeCurrent>(::dlsym(library, "eglMakeCurrent"));
    ::dlclose(library);  // still loaded by the GPU library
    return egl;
}

}  // namespace

ThreadContext let_go_of_thread_context() {
    const Egl egl = loaded_egl();
    if (!egl.usable() || egl.current_context() == nullptr) {
        return {};
    }
    const ThreadContext had{egl.current_display(), egl.current_surface(egl_draw),
                            egl.current_surface(egl_read), egl.current_context()};
    egl.make_current(had.display, nullptr, nullptr, nullptr);
    return had;
}

bool take_thread_context(const ThreadContext& taken) {
    if (taken.context == nullptr) {
        return true;
    }
    const Egl egl = loaded_egl();
    return egl.usable() && egl.make_current(taken.display, taken.draw, taken.read, taken.context);
}

}  // namespace tandra::gpu
