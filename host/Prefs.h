#pragma once
// Persistent integer store by string key, kept in `DIR/prefs.json` (a JSON object of string to
// integer). Every SetInt rewrites the whole file atomically (temp file, fsync, rename, fsync of
// the folder), so a kill at any moment leaves either the old or the new value on disk. A Prefs
// that was never opened (or whose Open failed) works in memory only. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace host {

class Trace;

class Prefs {
public:
    // `$XDG_DATA_HOME/smooch` when XDG_DATA_HOME is set and non-empty, else
    // `$HOME/.local/share/smooch` (HOME unset or empty: the passwd entry's home folder).
    // Empty when neither can be found.
    static std::string DefaultDataDir();

    // Creates `dir` (and parents) if missing and loads `dir/prefs.json`. A missing file is an empty
    // store. A corrupt file (bad JSON, not an object, a value that is not an int) is renamed to
    // `prefs.json.corrupt` (replacing an older one), reported with one LogLine, and the store
    // starts empty; that still returns true. Returns false with `error` set when the folder cannot
    // be created or the file cannot be read; the store then stays in memory only.
    bool Open(const std::string& dir, std::string& error);

    // True once Open succeeded: SetInt then writes to disk.
    bool IsOpen() const { return open_; }
    // The folder given to a successful Open ("" otherwise).
    const std::string& Dir() const { return dir_; }

    int GetInt(std::string_view key, int defaultValue = 0) const;
    // Stores the value and, when open, rewrites prefs.json atomically (skipped when the value is
    // unchanged and the last write succeeded). A write failure is reported with one LogLine; the
    // in-memory value is kept either way.
    void SetInt(std::string_view key, int value);
    bool HasKey(std::string_view key) const;

    // When set, every SetInt emits trace event `prefs` with fields `key` and `value`.
    void SetTrace(Trace* trace) { trace_ = trace; }

private:
    bool Save(std::string& error) const;

    std::map<std::string, int, std::less<>> values_;
    std::string dir_;
    bool open_ = false;
    bool dirty_ = false;  // the last write failed: the disk is behind memory
    Trace* trace_ = nullptr;
};

}  // namespace host
