/*
 * Keeps int and float settings in memory and mirrors them to an SQLite table. Opening sorts the
 * rows into values_ or, when a row cannot be used, into unusable_; reads are answered from these
 * maps without touching the database. A write changes values_ first, then goes to disk through
 * persist(), at once or when the outermost transaction ends. A damaged file is moved aside and a
 * fresh one filled from values_. When no file can be used, the run goes on with an in-memory
 * database.
 */
#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <filesystem>

#include <unistd.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Extended SQLite codes keep the primary code in their low byte: 779, a corrupt index, masks to
// 11, which is SQLITE_CORRUPT. Comparing the whole code would miss it.
bool is_corrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Renames a damaged store (and its WAL files) out of the way; false when it could not be moved.
bool move_aside(const std::string& path, std::string& aside) {
    std::error_code ec;
    // No file means nothing stands in the way of a fresh store; `aside` then stays empty.
    if (!std::filesystem::exists(path, ec)) return true;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    aside = path + ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(path, aside, ec);
    // The WAL files must leave with the store, or SQLite could take them for those of the new file
    // under the same name. Their errors go to ec2, so only the main rename decides the result.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (std::filesystem::exists(path + suffix, ec2)) std::filesystem::rename(path + suffix, aside + suffix, ec2);
    }
    if (ec) {
        log_error("Preference store " + path + " is unusable and could not be moved aside (" + ec.message() + ")");
        return false;
    }
    log_error("Preference store " + path + " was unreadable; kept it as " + aside + " and started a fresh one");
    return true;
}

// A store that exists and may be read, in a folder (or as a file) this process may not write.
bool readable_but_not_writable(const std::string& path) {
    if (path == ":memory:" || access(path.c_str(), R_OK) != 0) return false;
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    // The folder counts as well as the file, because SQLite creates its journal files beside the
    // store.
    return access(dir.c_str(), W_OK) != 0 || access(path.c_str(), W_OK) != 0;
}

// `path` as the file name of an SQLite URI.
std::string uri_path(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        // These characters would end the path, start an escape or be unprintable in a URI. '?' is
        // 0x3F, so it becomes "%3F"; a multi-byte UTF-8 character is escaped byte by byte.
        if (c == '?' || c == '#' || c == '%' || u < 0x20 || u >= 0x7f) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// What the current row of "SELECT key, kind, value" holds when it is neither a 32-bit integer
// (kind 0) nor a float (kind 1), else "".
std::string unusable_value(sqlite3_stmt* st) {
    const int kind = sqlite3_column_int(st, 1), type = sqlite3_column_type(st, 2);
    // The kind's storage type is checked too, since SQLite columns accept values of other types
    // and a text would read as 0.
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER || (kind != 0 && kind != 1)) return "a value of unknown kind";
    switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (kind == 0 && (v < INT32_MIN || v > INT32_MAX)) return "an integer past 32 bits";
            // A whole number in a float row is accepted; load_all() reads it as a double.
            return "";
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(st, 2);
            if (kind == 0) return "a fraction marked as an integer";
            // Infinities pass because a float can hold them; only finite values too large for the
            // cast are refused.
            if (std::isfinite(v) && std::abs(v) > FLT_MAX) return "a number past a float's range";
            return "";
        }
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "no value";
    }
}

}  // namespace

// Tries the store as it is, then a recovery if it is damaged, then memory. It returns an object in
// each case, and failure_ from the step that stopped the attempt decides whether the file may be
// moved.
std::unique_ptr<Prefs> Prefs::open(const std::string& path) {
    std::unique_ptr<Prefs> p(new Prefs());
    p->path_ = path;
    p->scan_complete_ = false;  // until a load reads the table to its end
    if (readable_but_not_writable(path)) {
        if (p->open_read_only(path) && p->load_all()) {
            log_error("Preference store " + path + " is read-only: playing with the saved progress; changes will not be saved");
            return p;
        }
        // Resets what the read-only attempt left behind, so the fallback below starts without its
        // handle, rows or flag.
        p->close_db();
        p->values_.clear();
        p->read_only_ = false;
    } else if (p->open_db(path) && p->load_all() && p->quick_check()) {
        return p;
    }
    // Only a file SQLite finds damaged is moved aside. One that is locked by another program or
    // not permitted is healthy: it is left as it is and this run keeps its settings in memory.
    const bool corrupt = is_corrupt(p->failure_);
    if (path != ":memory:") {
        // The rows read before the damage showed are in values_ and go into the fresh store.
        if (corrupt && p->recover("found when it was opened")) return p;
        p->close_db();
        log_error("Preference store " + path + " cannot be used; settings will not be saved this run");
    }
    // Whatever could be read stays in use for this run.
    if (!corrupt) p->values_.clear();
    // The same opening steps run on the in-memory database, so later writes find a prepared
    // upsert_. load_all() only adds entries, so reading the empty table leaves the rescued values_
    // in place.
    p->path_ = ":memory:";
    p->open_db(":memory:");
    p->load_all();
    return p;
}

Prefs::~Prefs() { close_db(); }

void Prefs::close_db() {
    // The statement goes first: sqlite3_close() refuses to close a connection that still has one.
    // Nulling both pointers lets this run again, and a null upsert_ tells persist() there is
    // nothing to write to.
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::open_db(const std::string& path) {
    // SQLite usually hands back a handle even when opening fails; it stays in db_ for the message
    // and for close_db().
    failure_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (failure_ != SQLITE_OK) {
        log_error("Preference store " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open"));
        return false;
    }
    // Set before the first statement, so setup already waits up to two seconds for another
    // program's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 2000);
    // WAL with synchronous=NORMAL: a commit is in the OS before the call returns, so a killed
    // process loses nothing, and a write costs no fsync.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL);";
    char* err = nullptr;
    // Opening does not read the file's content, so a file that is no database is first noticed
    // here.
    if ((failure_ = sqlite3_exec(db_, setup, nullptr, nullptr, &err)) != SQLITE_OK) {
        log_error("Preference store " + path + ": " + (err ? err : "setup failed"));
        sqlite3_free(err);
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        failure_ = sqlite3_extended_errcode(db_);
        log_error("Preference store " + path + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

bool Prefs::open_read_only(const std::string& path) {
    read_only_ = true;
    // Plain read-only first; a WAL store in a folder where no shared-memory file can be made
    // opens only as immutable, which nobody can contradict there since nobody may write.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + uri_path(path) + mode;
        failure_ = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (failure_ == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            // Opening alone proves little because SQLite reads lazily; counting the rows shows
            // that this mode can really reach the table.
            failure_ = sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs", -1, &st, nullptr);
            if (failure_ == SQLITE_OK) failure_ = sqlite3_step(st) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
            sqlite3_finalize(st);
            if (failure_ == SQLITE_OK) return true;
        }
        // Frees the handle of the failed mode before the next one overwrites db_. No upsert_ is
        // prepared on the read-only path, so writes stay in values_.
        close_db();
    }
    return false;
}

// Looks for damage that reading the rows did not reveal. A healthy store answers with the single
// row "ok"; otherwise up to three problems are joined into one log line, and failure_ becomes
// SQLITE_CORRUPT so that open() chooses recovery.
bool Prefs::quick_check() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(3)", -1, &st, nullptr);
    std::string answer;
    bool answered = false;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(st)) != SQLITE_ROW) break;
        answered = true;
        if (!answer.empty()) answer += "; ";
        answer += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    // Message and code are taken before the finalize below, which may change them.
    if (rc != SQLITE_DONE) answer = sqlite3_errmsg(db_), rc = sqlite3_extended_errcode(db_);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE && answer == "ok") return true;
    std::replace(answer.begin(), answer.end(), '\n', ' ');
    failure_ = rc == SQLITE_DONE && answered ? SQLITE_CORRUPT : rc;
    log_error("Preference store " + path_ + " failed its check: " + answer);
    return false;
}

// Replaces the damaged file with a fresh one holding values_. Rows in unusable_ are not carried
// over and remain only in the file moved aside. On failure upsert_ is null, so later writes change
// memory only.
bool Prefs::recover(const std::string& why) {
    const bool complete = scan_complete_;
    // The connection is closed before the rename, so SQLite is not left working on the moved file.
    close_db();
    std::string aside;
    if (!move_aside(path_, aside) || !open_db(path_)) return false;
    // One transaction spares a commit per value. A value that fails is counted and the rest go on:
    // with 40 values and 38 stored, 2 are reported lost.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    std::size_t kept = 0;
    for (const auto& [key, value] : values_) kept += store(key, value) == SQLITE_DONE;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    const std::size_t lost = values_.size() - kept;
    log_error("Preference store " + path_ + " was damaged (" + why + "): kept " + std::to_string(kept) +
              " values in the fresh store" + (lost ? ", " + std::to_string(lost) + " could not be written" : "") +
              (complete ? "; every row could be read" : "; rows in the damaged part of " + aside + " could not be read"));
    scan_complete_ = true;
    return true;
}

// May stop partway. The rows read so far stay in values_, and scan_complete_ stays false so that
// recover() can say some were out of reach.
bool Prefs::load_all() {
    sqlite3_stmt* st = nullptr;
    scan_complete_ = false;
    if ((failure_ = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The length comes from SQLite, so a key with a zero byte inside is kept whole.
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        // A bad value does not fail the load; its description is kept for the first read of that
        // key.
        if (std::string what = unusable_value(st); !what.empty()) unusable_[key] = std::move(what);
        else if (sqlite3_column_int(st, 1) == 0) values_[key] = static_cast<int>(sqlite3_column_int64(st, 2));
        else values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
    }
    sqlite3_finalize(st);
    failure_ = rc == SQLITE_DONE ? SQLITE_OK : rc;
    scan_complete_ = rc == SQLITE_DONE;
    if (rc != SQLITE_DONE) {
        log_error("Preference store " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

template <class T>
T Prefs::read(std::string_view key, T fallback) const {
    std::string held;
    // values_ is asked first, so a key written during this run hides its unusable stored row. A
    // missing key returns the fallback silently. A float read through get_int() with fallback 7 is
    // reported once and gives 7.
    if (auto it = values_.find(key); it != values_.end()) {
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        held = std::is_same_v<T, int> ? "a float, not an integer" : "an integer, not a float";
    } else if (auto bad = unusable_.find(key); bad != unusable_.end()) {
        held = bad->second;
    } else {
        return fallback;
    }
    report_unusable(key, held, fallback);
    return fallback;
}

int Prefs::get_int(std::string_view key, int fallback) const { return read(key, fallback); }
float Prefs::get_float(std::string_view key, float fallback) const { return read(key, fallback); }

bool Prefs::has_key(std::string_view key) const { return values_.contains(key) || unusable_.contains(key); }

void Prefs::report_unusable(std::string_view key, const std::string& held, double read_as) const {
    // The set keeps one entry per key, so only the first complaint about a key is logged, whatever
    // its cause.
    if (!reported_.emplace(key).second) return;
    char value[32];
    std::snprintf(value, sizeof value, "%g", read_as);
    log_error("Preference store " + path_ + ": \"" + std::string(key) + "\" holds " + held + "; read as " + value);
}

void Prefs::set_int(std::string_view key, int value) { write(key, value); }
void Prefs::set_float(std::string_view key, float value) { write(key, value); }

void Prefs::write(std::string_view key, const std::variant<int, float>& value) {
    // Memory is updated before anything is stored, because persist() takes only keys and looks
    // their values up here.
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (depth_ == 0) {
        persist({std::string(key)});
    } else if (std::find(pending_.begin(), pending_.end(), key) == pending_.end()) {
        pending_.emplace_back(key);
    }
}

void Prefs::end_transaction() {
    // Only the outermost end writes: going from depth 2 to 1 returns here, from 1 to 0 goes on.
    if (--depth_ > 0) return;
    const std::vector<std::string> keys = std::move(pending_);
    // A moved-from vector has unspecified content, so it is emptied explicitly before new keys are
    // queued.
    pending_.clear();
    if (!keys.empty()) persist(keys);
}

// Stores the keys together or not at all. On failure the values stay in values_, so reads in this
// run still see them.
void Prefs::persist(const std::vector<std::string>& keys) {
    if (!upsert_) return;
    // One key is one statement, which SQLite commits on its own.
    const bool several = keys.size() > 1;
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up before any
    // row is written.
    int rc = several ? sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    for (auto key = keys.begin(); rc == SQLITE_OK && key != keys.end(); ++key)
        if (const int stored = store(*key, values_.find(*key)->second); stored != SQLITE_DONE) rc = stored;
    if (several && rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    // Copied before the rollback, which would replace the connection's message.
    const std::string why = sqlite3_errmsg(db_);
    // Some errors make SQLite roll back by itself; autocommit is off only while a transaction is
    // still open.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    std::string names;
    for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + key;
    // A damaged file refuses this write and every later one: its rows (values_ holds them all,
    // these writes too) move into a fresh store, in one transaction.
    if (is_corrupt(rc) && recover("a write of " + names + " was refused: " + why)) return;
    log_error("Preference store " + path_ + ": write of " + names + " failed: " + why);
}

// Runs the shared upsert for one key and returns SQLITE_DONE or the extended error code. Kind 0
// marks an int and 1 a float, as load_all() expects; a float widened to double comes back
// unchanged.
int Prefs::store(std::string_view key, const std::variant<int, float>& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
    }
    int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) rc = sqlite3_extended_errcode(db_);
    // A statement must be reset before it can be bound again, so this happens after failures too.
    // The error code has been read by then.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

}  // namespace engine
