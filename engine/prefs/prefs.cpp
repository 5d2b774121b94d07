#include "engine/prefs/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {

namespace {

// Renames a damaged store (and its WAL files) out of the way; false when it could not be moved.
bool move_aside(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path + ".corrupt-" + std::to_string(stamp);
    std::filesystem::rename(path, aside, ec);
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

}  // namespace

std::unique_ptr<Prefs> Prefs::open(const std::string& path) {
    std::unique_ptr<Prefs> p(new Prefs());
    p->path_ = path;
    if (p->open_db(path) && p->load_all()) return p;
    p->close_db();
    p->values_.clear();
    // Only a file SQLite finds damaged is moved aside. One that is locked by another program or
    // not permitted is healthy: it is left as it is and this run keeps its settings in memory.
    const int primary = p->failure_ & 0xff;
    const bool corrupt = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    if (path != ":memory:") {
        if (corrupt && move_aside(path) && p->open_db(path) && p->load_all()) return p;
        p->close_db();
        log_error("Preference store " + path + " cannot be used; settings will not be saved this run");
    }
    p->path_ = ":memory:";
    p->open_db(":memory:");
    p->load_all();
    return p;
}

Prefs::~Prefs() { close_db(); }

void Prefs::close_db() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::open_db(const std::string& path) {
    failure_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (failure_ != SQLITE_OK) {
        log_error("Preference store " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open"));
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with synchronous=NORMAL: a commit is in the OS before the call returns, so a killed
    // process loses nothing, and a write costs no fsync.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL);";
    char* err = nullptr;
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

bool Prefs::load_all() {
    sqlite3_stmt* st = nullptr;
    if ((failure_ = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr)) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        if (sqlite3_column_int(st, 1) == 0)
            values_[key] = static_cast<int>(sqlite3_column_int(st, 2));
        else
            values_[key] = static_cast<float>(sqlite3_column_double(st, 2));
    }
    sqlite3_finalize(st);
    failure_ = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (rc != SQLITE_DONE) {
        log_error("Preference store " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

int Prefs::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A key written as the other kind reads as absent.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::set_int(std::string_view key, int value) { write(key, value); }
void Prefs::set_float(std::string_view key, float value) { write(key, value); }

void Prefs::write(std::string_view key, const std::variant<int, float>& value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(value)));
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE)
        log_error("Preference store " + path_ + ": write of " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
}

}  // namespace engine
