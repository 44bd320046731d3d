/*
 * Keeps integers by key in memory and mirrors them to one JSON file. Open passes the file's text
 * through Parse, which fills two maps: integers that callers can read, and other JSON values that
 * are only carried along. SetInt changes memory first, then Save joins both maps with Format and
 * hands the text to WriteAtomically, so a write carries the whole store. Parse walks the text by
 * hand because one bad value would fail a parse of the whole document. Until Open succeeds SetInt
 * leaves the disk alone, and dirty_ remembers a failed write so the next SetInt tries again.
 */
#include "host/Prefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/SafeRead.h"
#include "host/Trace.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.json";

// Reads errno at the moment of the call, so it has to run before any cleanup call that may change
// errno.
std::string Errno() { return std::strerror(errno); }

// write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted call is
// repeated; any other error leaves errno for the caller's message.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// End of the JSON string starting at text[pos] == '"' (just past its closing quote), or npos.
size_t StringEnd(std::string_view text, size_t pos) {
    for (size_t i = pos + 1; i < text.size(); ++i) {
        // Skips the character after a backslash, so an escaped quote does not end the string. A
        // backslash as the last byte moves i past the end, which gives npos.
        if (text[i] == '\\') ++i;
        else if (text[i] == '"') return i + 1;
    }
    return std::string_view::npos;
}

// End of the JSON value starting at text[pos], by its brackets and quotes alone (without
// recursion, so any nesting is only a length); npos when the text ends first.
size_t ValueEnd(std::string_view text, size_t pos) {
    if (text[pos] == '"') return StringEnd(text, pos);
    if (text[pos] != '[' && text[pos] != '{') {
        // A bare token runs to the next space, comma or closing bracket. In {"a":,} nothing
        // precedes the comma, so the result equals pos, which Parse treats as a value cut short.
        size_t i = pos;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != ',' && text[i] != '}' && text[i] != ']') ++i;
        return i;
    }
    // Both bracket kinds share one count: {"a":[1]} goes 1, 2, 1, 0. A mismatched pair such as [}
    // also counts as closed, since only the extent is sought here.
    size_t depth = 0;
    for (size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets inside a string must not count, so it is jumped over whole. The step back
            // below makes up for the loop's ++i.
            i = StringEnd(text, i);
            if (i == std::string_view::npos) return i;
            --i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// A plain decimal integer token that fits an int.
bool ParseInteger(std::string_view token, int& out, bool& tooBig) {
    tooBig = false;
    size_t i = token.size() > 0 && token[0] == '-' ? 1 : 0;
    // Refuses an empty token, a lone minus and leading zeros; 0 and -0 both pass and give 0.
    if (i == token.size() || (token.size() - i > 1 && token[i] == '0')) return false;
    long long v = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        // Stops adding digits once v is above 2^40, far outside int, so a token of any length
        // cannot overflow long long. The remaining characters are still checked to be digits.
        if (v <= 1LL << 40) v = v * 10 + (token[i] - '0');
    }
    if (token[0] == '-') v = -v;
    if (v < INT_MIN || v > INT_MAX) {
        // Tells 2147483648, an integer out of range, from 1.5, which returned false above with the
        // flag clear.
        tooBig = true;
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Writes `data` to `path` atomically: temp file, fsync, rename, fsync of the folder.
bool WriteAtomically(const std::string& dir, const std::string& path, const std::string& data, std::string& error) {
    const std::string tmp = path + ".tmp";
    // The temp file sits beside its target because rename replaces a file in one step only within
    // a filesystem. O_TRUNC clears a leftover from an interrupted run.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + Errno();
        return false;
    }
    // The fsync must come before the rename, or a crash could leave the final name pointing at
    // incomplete data.
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        error = "cannot write " + tmp + ": " + Errno();
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot write " + tmp + ": " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + tmp + ": " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new file already has its final name; false means only that the rename may
    // not survive a crash. Save recognises this message and the sync one by their opening words,
    // so change the wording in both places.
    if (dfd < 0) {
        error = "cannot open its folder to sync it: " + Errno();
        return false;
    }
    const bool synced = ::fsync(dfd) == 0;
    const std::string syncError = synced ? std::string() : Errno();
    ::close(dfd);
    if (!synced) {
        error = "cannot sync its folder: " + syncError;
        return false;
    }
    return true;
}

}  // namespace

std::string Prefs::DefaultDataDir() {
    // An empty variable counts as unset; joining it would give the relative path "smooch".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "smooch").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        return {};
    }
    return (fs::path(home) / ".local" / "share" / "smooch").string();
}

Prefs::Contents Prefs::Parse(std::string_view text) {
    Contents c;
    size_t pos = 0;
    auto skip = [&] {
        while (pos < text.size() && IsSpace(text[pos])) ++pos;
    };
    // Holds pos by reference, so it reports where the scan stands when called: {"a" 1} gives byte
    // 5 for the missing colon.
    auto at = [&] { return " at byte " + std::to_string(pos); };
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark an editor added
    skip();
    if (pos >= text.size() || text[pos] != '{') {
        c.damage.push_back(pos >= text.size() ? "empty" : "not a JSON object");
        return c;
    }
    ++pos;
    // One entry per round. A structural fault returns what was read so far, while a bad value
    // costs only its own round because ValueEnd has found where it stops. {"a":1,} keeps a and
    // reports a missing key.
    for (bool first = true;; first = false) {
        skip();
        if (pos >= text.size()) {
            c.damage.push_back("ends before its closing }");
            return c;
        }
        if (text[pos] == '}') {
            ++pos;
            skip();
            if (pos < text.size()) c.damage.push_back("text after its closing }" + at());
            return c;
        }
        if (!first) {
            if (text[pos] != ',') {
                c.damage.push_back("expected , or }" + at());
                return c;
            }
            ++pos;
            skip();
            if (pos >= text.size()) {
                c.damage.push_back("ends before its closing }");
                return c;
            }
        }
        const size_t keyEnd = pos < text.size() && text[pos] == '"' ? StringEnd(text, pos) : std::string_view::npos;
        std::string key;
        try {
            if (keyEnd == std::string_view::npos) throw std::runtime_error("no key");
            key = nlohmann::json::parse(text.substr(pos, keyEnd - pos)).get<std::string>();
        } catch (const std::exception&) {
            c.damage.push_back("expected a key" + at());
            return c;
        }
        pos = keyEnd;
        skip();
        if (pos >= text.size() || text[pos] != ':') {
            c.damage.push_back("expected : after " + json::Quote(key) + at());
            return c;
        }
        ++pos;
        skip();
        const size_t valueEnd = pos < text.size() ? ValueEnd(text, pos) : std::string_view::npos;
        if (valueEnd == std::string_view::npos || valueEnd == pos) {
            c.damage.push_back("value of " + json::Quote(key) + " is cut short");
            return c;
        }
        const std::string_view value = text.substr(pos, valueEnd - pos);
        pos = valueEnd;
        // Only a stored key counts as taken: {"a":1,"a":2} keeps 1, but {"a":1.5,"a":2} drops the
        // first and stores 2. This also keeps the two maps free of common keys.
        if (c.values.count(key) || c.kept.count(key)) {
            c.damage.push_back("duplicate key " + json::Quote(key) + " (the first is kept)");
            continue;
        }
        int number = 0;
        bool tooBig = false;
        if (ParseInteger(value, number, tooBig)) {
            c.values.emplace(std::move(key), number);
            continue;
        }
        if (tooBig) {
            c.damage.push_back("value of " + json::Quote(key) + " is out of the int range: " + QuoteInput(value));
            continue;
        }
        try {
            const json::Json v = json::ParseText(std::string(value));
            // Numbers that get this far are forms such as 1.5 or 1e3. They are dropped like
            // booleans and null; strings, arrays and objects are kept.
            if (v.is_number() || v.is_boolean() || v.is_null()) {
                c.damage.push_back("value of " + json::Quote(key) + " is not an integer: " + QuoteInput(value));
            } else {
                c.kept.emplace(std::move(key), json::Dump(v));
            }
        } catch (const json::Failure& f) {
            c.damage.push_back("value of " + json::Quote(key) + " is unreadable (" + f.message + ")");
        }
    }
}

bool Prefs::Open(const std::string& dir, std::string& error) {
    // Cleared first, so a failed reopening does not leave the earlier store's entries behind.
    values_.clear();
    kept_.clear();
    dir_.clear();
    open_ = false;
    dirty_ = false;
    if (dir.empty()) {
        error = "prefs: no data folder given";
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "prefs: cannot create folder " + dir + ": " +
                (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    const std::string path = (fs::path(dir) / kFileName).string();
    const std::string aside = path + ".corrupt";
    dir_ = dir;
    std::string text, problem;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        open_ = true;  // no file yet: an empty store
        return true;
    }
    if (!fs::is_regular_file(status)) {
        // Nothing to read from it: out of the way, so saving works.
        const bool moved = ::rename(path.c_str(), aside.c_str()) == 0;
        LogLine("prefs: " + path + " is not a regular file; " +
                (moved ? "moved aside to " + aside : "could not move it aside (" + Errno() + ")") +
                ", starting with empty prefs");
        open_ = true;
        return true;
    }
    if (!ReadRegularFile(path, kMaxStoreBytes, text, problem)) {
        // Matched by the message's opening words. Going on with an empty store here would let the
        // next save replace a file whose contents are unknown.
        if (problem.rfind("cannot be read", 0) == 0) {
            error = "prefs: " + path + " " + problem;
            dir_.clear();
            return false;
        }
        text.clear();
    }
    Contents contents = problem.empty() ? Parse(text) : Contents{{}, {}, {problem}};
    values_ = std::move(contents.values);
    kept_ = std::move(contents.kept);
    open_ = true;
    if (!contents.damage.empty()) {
        // The damaged bytes are kept for inspection; the file itself is rewritten with what was
        // read, so the damage is met once.
        std::string line = "prefs: " + path + " is damaged (" + contents.damage.front() +
                           (contents.damage.size() > 1 ? ", and " + std::to_string(contents.damage.size() - 1) +
                                                             " more" : std::string()) +
                           "); kept " + std::to_string(values_.size()) + " readable entries";
        std::string copyError, saveError;
        if (problem.empty() && WriteAtomically(dir_, aside, text, copyError)) line += ", a copy is at " + aside;
        else if (problem.empty()) line += ", could not copy it aside (" + copyError + ")";
        // Open still succeeds when this rewrite fails; dirty_ makes the next SetInt write even an
        // unchanged value.
        if (!Save(saveError)) {
            dirty_ = true;
            line += "; " + saveError;
        }
        LogLine(line);
    }
    return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::SetInt(std::string_view key, int value) {
    if (trace_) trace_->Event("prefs").Field("key", key).Field("value", value);
    // The integer takes over a carried entry of that name. Such a key is not in values_, so it
    // goes on to the emplace below and the early return cannot skip its save.
    if (auto k = kept_.find(key); k != kept_.end()) kept_.erase(k);
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value && !dirty_) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (!open_) return;
    std::string error;
    if (Save(error)) {
        dirty_ = false;
    } else {
        dirty_ = true;
        LogLine(error);
    }
}

std::string Prefs::Format(const std::map<std::string, int, std::less<>>& values,
                          const std::map<std::string, std::string, std::less<>>& kept) {
    // Sorted by key, so equal contents give equal text. The kept values are already JSON text and
    // go in as they are.
    std::map<std::string, std::string, std::less<>> entries(kept.begin(), kept.end());
    for (const auto& [k, v] : values) entries[k] = std::to_string(v);
    std::string data = "{";
    for (const auto& [k, v] : entries)
        data += (data.size() > 1 ? ",\n  " : "\n  ") + json::Dump(json::Json(k)) + ": " + v;
    data += entries.empty() ? "}\n" : "\n}\n";
    return data;
}

// Leaves dirty_ to its callers, who must set it on false.
bool Prefs::Save(std::string& error) const {
    const std::string data = Format(values_, kept_);
    const std::string path = (fs::path(dir_) / kFileName).string();
    std::string problem;
    if (WriteAtomically(dir_, path, data, problem)) return true;
    // These two failures come after the rename, so the message says saved. The result is still
    // false, which gets the file written again on the next SetInt.
    error = (problem.rfind("cannot sync", 0) == 0 || problem.rfind("cannot open its", 0) == 0
                 ? "prefs: saved " + path + " but "
                 : "prefs: cannot save " + path + ": ") +
            problem;
    return false;
}

}  // namespace host
