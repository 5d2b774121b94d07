/*
 * Log lines from any thread meet in write(), which sends each one to stdout, to the open file and
 * to the registered LogCapture objects. One Sink holds these targets, and its mutex guards both
 * the writing and changes to the targets. A LogCapture registers its own address when built and
 * removes it when destroyed. Each capture guards its stored lines with a second mutex, taken after
 * the sink's and never before it, so the two cannot deadlock.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct Sink {
    std::mutex mutex;
    std::ofstream file;
    bool to_stdout = true;
    std::vector<LogCapture*> captures;
};

// Built on the first call, so logging works even from static initialisers that run before this
// file's own.
Sink& sink() {
    static Sink s;
    return s;
}

void write(LogLevel level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.to_stdout) {
        // Both kinds on one stream, so a reader sees them in the order they happened.
        std::fprintf(stdout, "%s%.*s\n", level == LogLevel::error ? "ERROR: " : "",
                     static_cast<int>(text.size()), text.data());
        std::fflush(stdout);
    }
    if (s.file.is_open()) {
        s.file << (level == LogLevel::error ? "ERROR: " : "") << text << '\n';
        s.file.flush();
    }
    // Done under the sink's mutex: a capture's destructor waits for that mutex, so no pointer here
    // can dangle during the loop.
    for (LogCapture* c : s.captures) c->add({level, std::string(text)});
}

}  // namespace

void log_info(std::string_view text) { write(LogLevel::info, text); }
void log_error(std::string_view text) { write(LogLevel::error, text); }

void log_to_file(const std::string& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // An ofstream that is already open fails to open again, so the old file is closed first.
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void log_set_stdout(bool on) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.to_stdout = on;
}

LogCapture::LogCapture() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::add(LogLine line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock here: count() locks the same mutex, which is not recursive.
bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences: "aa" counts once in "aa aa". An empty fragment matches every
// line.
int LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
