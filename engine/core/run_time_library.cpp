/*
 * Opens a library once at construction and looks up its functions on demand; the first failure's
 * text is kept, and without a handle lookups return null.
 */
#include "engine/core/run_time_library.h"

#include <dlfcn.h>

namespace engine {

RunTimeLibrary::RunTimeLibrary(const char* file) : file_(file) {
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : file_ + " cannot be opened";
    }
}

void* RunTimeLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* p = dlsym(handle_, name);
    if (!p && error_.empty()) error_ = file_ + " has no " + name;
    return p;
}

}  // namespace engine
