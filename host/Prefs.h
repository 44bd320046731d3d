#pragma once
// Persistent integer store by string key, kept in `DIR/prefs.json` (a JSON object of string to
// integer). Every SetInt rewrites the whole file atomically (temp file, fsync, rename, fsync of
// the folder), so a kill at any moment leaves either the old or the new value on disk. A Prefs
// that was never opened (or whose Open failed) works in memory only. Main thread only.
// Nothing in the file can stop the game: damage costs only the entries it touches.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Trace;

class Prefs {
public:
    // `$XDG_DATA_HOME/smooch` when XDG_DATA_HOME is set and non-empty, else
    // `$HOME/.local/share/smooch` (HOME unset or empty: the passwd entry's home folder).
    // Empty when neither can be found.
    static std::string DefaultDataDir();

    // What a store file holds, read entry by entry so damage loses only what it touches.
    struct Contents {
        std::map<std::string, int, std::less<>> values;
        // Entries holding something else than a number (written by another version): kept as
        // their JSON text and written back, never read.
        std::map<std::string, std::string, std::less<>> kept;
        // What is wrong, the first fault first; empty for a sound file.
        std::vector<std::string> damage;
    };
    // Reads the store's text: every entry before a fault in the object's structure, an integer
    // outside the int range, a fraction, an unreadable value or a repeated key loses only itself.
    static Contents Parse(std::string_view text);
    // The file text of `values` and `kept` (a key in both is written with its value), which
    // Parse reads back whole.
    static std::string Format(const std::map<std::string, int, std::less<>>& values,
                              const std::map<std::string, std::string, std::less<>>& kept);

    // Creates `dir` (and parents) if missing and loads `dir/prefs.json`. A missing file is an empty
    // store. A damaged file (see Parse; also one that is larger than kMaxStoreBytes or not a
    // regular file) keeps the entries it can read; it is copied to `prefs.json.corrupt` (replacing
    // an older copy) and rewritten with those entries, so it is reported with one LogLine once;
    // that still returns true. Returns false with `error` set when the folder cannot be created
    // or the file cannot be read; the store then stays in memory only.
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
    std::map<std::string, std::string, std::less<>> kept_;  // see Contents::kept
    std::string dir_;
    bool open_ = false;
    bool dirty_ = false;  // the last write failed: the disk is behind memory
    Trace* trace_ = nullptr;
};

}  // namespace host
