// Preference store: integer and float values by key, kept in SQLite (WAL). Every write is its
// own committed transaction, so a process killed at any moment loses no acknowledged write.
// Reads come from a copy in memory; absent keys read 0 / 0.0 (or the default given).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    // Opens (or creates) the store at `path`; ":memory:" keeps it in memory. A file that cannot
    // be opened or is corrupt is moved aside (its name gains ".corrupt-<time>"), an error line is
    // written and a fresh store is used; if even that fails, the store lives in memory only.
    static std::unique_ptr<Prefs> open(const std::string& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    bool has_key(std::string_view key) const;

    const std::string& path() const { return path_; }
    // False when writes only live in memory (the file could not be used).
    bool persistent() const { return db_ != nullptr && path_ != ":memory:"; }

private:
    Prefs() = default;
    bool open_db(const std::string& path);
    void close_db();
    bool load_all();
    void write(std::string_view key, const std::variant<int, float>& value);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int failure_ = 0;  // SQLite's code for why the last open or load failed
    std::unordered_map<std::string, std::variant<int, float>, Hash, std::equal_to<>> values_;
};

}  // namespace engine
