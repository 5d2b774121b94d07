// A shared library opened while the program runs rather than with it, for libraries that a
// first frame does not need and whose own dependencies would slow the start. Kept open for
// the process's life, as a linked library would be.
#pragma once
#include <string>

namespace engine {

class RunTimeLibrary {
public:
    explicit RunTimeLibrary(const char* file);  // e.g. "libcurl.so.4"
    // Sets `slot` to the named function; a missing one leaves the library failed.
    template <class Function>
    void find(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(symbol(name));
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    void* symbol(const char* name);
    void* handle_ = nullptr;
    std::string file_, error_;
};

}  // namespace engine
