// Preference store: integer and float values by key, kept in SQLite (WAL). Every write is its
// own committed transaction, so a process killed at any moment loses no acknowledged write;
// `transaction` commits several writes as one. Reads come from a copy in memory; absent keys
// read 0 / 0.0 (or the default given). A value of the other kind, or one that is neither (text,
// a blob, an integer past 32 bits), reads as the default with one error line naming the key per
// run; it is replaced when the key is next written and changes nothing else.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    // Opens (or creates) the store at `path`; ":memory:" keeps it in memory. The file is checked
    // when it opens; a damaged one (found then, or by any later statement) has every row that
    // can still be read copied into a fresh store, and is itself moved aside (its name gains
    // ".corrupt-<time>"); the log says what was kept. A store in a folder that may be read but
    // not written is opened read-only: its values are used and changes stay in memory. If no
    // file can be used at all, the store lives in memory only.
    static std::unique_ptr<Prefs> open(const std::string& path);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    // True when something is stored under `key`, usable or not.
    bool has_key(std::string_view key) const;
    // The error line for a stored value that cannot be used ("\"Sound\" holds a text; read as
    // 1"), written the first time any is reported for `key` in this run.
    void report_unusable(std::string_view key, const std::string& held, double read_as) const;

    // Runs `writes` and commits every value it wrote at once: a process killed at any moment
    // leaves the file with all of them or with none. Reads inside see the new values at once.
    // A transaction begun inside another joins it (the outermost one commits).
    template <class Writes>
    void transaction(Writes&& writes) {
        struct Scope {
            Prefs& p;
            ~Scope() { p.end_transaction(); }
        } scope{*this};
        ++depth_;
        writes();
    }

    const std::string& path() const { return path_; }
    // False when writes only live in memory (the file could not be used, or is read-only).
    bool persistent() const { return db_ != nullptr && path_ != ":memory:" && !read_only_; }
    bool read_only() const { return read_only_; }

private:
    Prefs() = default;
    bool open_db(const std::string& path);
    bool open_read_only(const std::string& path);
    void close_db();
    bool load_all();
    bool quick_check();
    // The file is damaged: its readable rows (already in values_) go into a fresh store.
    bool recover(const std::string& why);
    // One upsert: SQLITE_DONE, or SQLite's extended code for why not.
    int store(std::string_view key, const std::variant<int, float>& value);
    // The value of kind T, else `fallback` (reported when something unusable is stored).
    template <class T>
    T read(std::string_view key, T fallback) const;
    void write(std::string_view key, const std::variant<int, float>& value);
    void end_transaction();
    // Commits the values of `keys` (from values_) as one transaction.
    void persist(const std::vector<std::string>& keys);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int failure_ = 0;  // SQLite's code for why the last open or load failed
    bool read_only_ = false;
    bool scan_complete_ = true;  // the last load read the table to its end
    int depth_ = 0;                          // transactions open
    std::vector<std::string> pending_;       // keys written in the open transaction
    std::unordered_map<std::string, std::variant<int, float>, Hash, std::equal_to<>> values_;
    // Rows of neither kind, by key, with what they hold ("a text"); a value in values_ wins.
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> unusable_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
