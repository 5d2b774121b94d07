// Log: information and error lines to stdout and to a file in the data folder.
// One process-wide sink, like stdout itself; safe to call from any thread.
// Tests capture lines with LogCapture.
#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void log_info(std::string_view text);
void log_error(std::string_view text);

// Route lines to this file as well as stdout (empty path: stdout only).
void log_to_file(const std::string& path);
// Silence stdout (the file and captures still receive lines); for tests and benchmarks.
void log_set_stdout(bool on);

// Collects every line written while it lives (captures nest; each sees all lines).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    // True when some line contains `fragment`.
    bool contains(std::string_view fragment) const;
    // Number of lines that contain `fragment`.
    int count(std::string_view fragment) const;
    void clear();

    void add(LogLine line);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
