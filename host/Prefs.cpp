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
#include <nlohmann/json.hpp>
#include <system_error>

#include "host/Log.h"
#include "host/Trace.h"

namespace host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.json";

std::string Errno() { return std::strerror(errno); }

// Reads a whole file. Returns false with errno set on failure.
bool ReadFile(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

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

const char* TypeName(const nlohmann::json& j) { return j.type_name(); }

// Parses the file text into `out`; on failure returns false with `what` saying what is wrong.
bool ParsePrefs(const std::string& text, std::map<std::string, int, std::less<>>& out,
                std::string& what) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (const size_t close = what.find("] "); !what.empty() && what[0] == '[' &&
                                                   close != std::string::npos)
            what.erase(0, close + 2);
        return false;
    }
    if (!doc.is_object()) {
        what = std::string("not a JSON object (found ") + TypeName(doc) + ")";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        bool inRange = false;
        if (v.is_number_unsigned()) {
            inRange = v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
        } else if (v.is_number_integer()) {
            const auto x = v.get<int64_t>();
            inRange = x >= INT_MIN && x <= INT_MAX;
        } else {
            std::string shown = v.dump();
            if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
            what = "value of \"" + it.key() + "\" is not an integer: " + shown;
            return false;
        }
        if (!inRange) {
            what = "value of \"" + it.key() + "\" is out of the int range (" + v.dump() + ")";
            return false;
        }
        out[it.key()] = v.get<int>();
    }
    return true;
}

}  // namespace

std::string Prefs::DefaultDataDir() {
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

bool Prefs::Open(const std::string& dir, std::string& error) {
    values_.clear();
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
    std::string text;
    if (!ReadFile(path, text)) {
        if (errno != ENOENT) {
            error = "prefs: cannot read " + path + ": " + Errno();
            return false;
        }
        text.clear();  // no file yet: empty store
    } else {
        std::string what;
        std::map<std::string, int, std::less<>> loaded;
        if (ParsePrefs(text, loaded, what)) {
            values_ = std::move(loaded);
        } else {
            const std::string aside = path + ".corrupt";
            std::string line = "prefs: " + path + " is corrupt (" + what + "); ";
            if (::rename(path.c_str(), aside.c_str()) == 0)
                line += "moved aside to " + aside + ", starting with empty prefs";
            else
                line += "could not move it aside to " + aside + " (" + Errno() +
                        "), starting with empty prefs; the next save overwrites it";
            LogLine(line);
        }
    }
    dir_ = dir;
    open_ = true;
    return true;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::SetInt(std::string_view key, int value) {
    if (trace_) trace_->Event("prefs").Field("key", key).Field("value", value);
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

bool Prefs::Save(std::string& error) const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : values_) doc[k] = v;
    const std::string data = doc.dump(2) + "\n";

    const std::string path = (fs::path(dir_) / kFileName).string();
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "prefs: cannot save " + path + ": cannot create " + tmp + ": " + Errno();
        return false;
    }
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) {
        error = "prefs: cannot save " + path + ": cannot write " + tmp + ": " + Errno();
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = "prefs: cannot save " + path + ": cannot write " + tmp + ": " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "prefs: cannot save " + path + ": cannot rename " + tmp + ": " + Errno();
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        error = "prefs: saved " + path + " but cannot open its folder to sync it: " + Errno();
        return false;
    }
    const bool synced = ::fsync(dfd) == 0;
    const std::string syncError = synced ? std::string() : Errno();
    ::close(dfd);
    if (!synced) {
        error = "prefs: saved " + path + " but cannot sync its folder: " + syncError;
        return false;
    }
    return true;
}

}  // namespace host
