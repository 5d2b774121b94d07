// Kills the process with SIGKILL right after its n-th write to an SQLite file (a database or
// its write-ahead log), through a VFS that wraps the default one; nothing in the store knows.
// A test forks a child per n, lets it act, and checks what the reopened file holds.
//
//   kill_at_write::arm(3);   // from now on, the third write is the last
//   prefs.set_int(...);
#pragma once
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kill_at_write {

namespace detail {

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped VFS's file, allocated right after this struct
};

inline sqlite3_vfs*& real_vfs() {
    static sqlite3_vfs* v = nullptr;
    return v;
}
inline int& left() {  // writes until the kill; 0 when not armed
    static int n = 0;
    return n;
}

inline sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int x_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    const int rc = real(f)->pMethods->xWrite(real(f), data, amount, offset);
    if (left() > 0 && --left() == 0) raise(SIGKILL);
    return rc;
}

inline const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods m = [] {
        sqlite3_io_methods io{};
        io.iVersion = 3;
        io.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
        io.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); };
        io.xWrite = x_write;
        io.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
        io.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
        io.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
        io.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
        io.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
        io.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
        io.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        io.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
        io.xShmMap = [](sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
            return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, p);
        };
        io.xShmLock = [](sqlite3_file* f, int o, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), o, n, flags); };
        io.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        io.xShmUnmap = [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); };
        io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); };
        io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); };
        return io;
    }();
    return &m;
}

inline int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real_vfs()->xOpen(real_vfs(), name, file->real, flags, out_flags);
    file->base.pMethods = file->real->pMethods ? methods() : nullptr;
    return rc;
}

// Installed once, as the default VFS, so every connection opened afterwards goes through it.
inline void install() {
    static const bool installed = [] {
        static sqlite3_vfs shim;
        real_vfs() = sqlite3_vfs_find(nullptr);
        shim = *real_vfs();
        shim.zName = "kill_at_write";
        shim.szOsFile = static_cast<int>(sizeof(File)) + real_vfs()->szOsFile;
        shim.xOpen = x_open;
        shim.pNext = nullptr;
        return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
    }();
    (void)installed;
}

}  // namespace detail

// Routes every connection opened from now on through the counting VFS (harmless when not armed).
inline void install() { detail::install(); }

// The n-th write from now (n >= 1) kills the process right after it reaches the file.
inline void arm(int n) { detail::left() = n; }

// For n = 1, 2, ... forks a child that runs `act(n)` and exits; `act` arms the kill at n just
// before the writes under test. After each child, `check(n, killed)` looks at what it left.
// Stops after the first child that lives through `act` (n went past its writes) and returns how
// many were killed; -1 when a child failed on its own (a non-zero exit, another signal).
inline int at_each_write(const std::function<void(int)>& act, const std::function<void(int, bool)>& check,
                         int most = 200) {
    install();
    for (int n = 1; n <= most; ++n) {
        const pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            act(n);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return -1;
        check(n, killed);
        if (!killed) return n - 1;
    }
    return -1;
}

}  // namespace kill_at_write
