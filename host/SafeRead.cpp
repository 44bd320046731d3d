/*
 * Reads whole files under a size limit, checks that asset paths stay inside their root folder, and
 * escapes input bytes for error messages. ResolveAssetPath yields a normalised key relative to the
 * root, which JoinAssetPath can turn back into a path for ReadRegularFile. ReadRegularFile does no
 * containment check of its own, so a path from input has to be resolved first. Its error texts do
 * not name the file either, which leaves that to the caller.
 */
#include "host/SafeRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    struct stat st {};
    // Checked before opening because merely opening a device or FIFO can block or have side
    // effects.
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? "file not found" : std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // O_NONBLOCK: should the path turn into a FIFO after the check, opening it does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on each return below, including when append throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Repeats the check on the opened descriptor, since the path may have been replaced after
    // stat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // Refuses a large file before reading it. The size is only a first hint, so the loop enforces
    // the limit again; a file of exactly maxBytes passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply retried.
            if (errno == EINTR) continue;
            error = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = "larger than the limit of " + std::to_string(maxBytes) + " bytes";
            out.clear();
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

std::string JoinAssetPath(const std::string& root, std::string_view path) {
    // An empty root means the current folder, and adding a slash here would make the path
    // absolute.
    if (root.empty()) return std::string(path);
    std::string out = root;
    // Both "assets" and "assets/" with "a.json" give "assets/a.json"; an empty path gives
    // "assets/", which the error texts use as a prefix.
    if (out.back() != '/') out.push_back('/');
    out.append(path);
    return out;
}

namespace {

// A path as an error line names it: as written when plain, else quoted and cut.
std::string ShowPath(const std::string& root, std::string_view path) {
    const std::string quoted = QuoteInput(path, 200);
    if (quoted.size() == path.size() + 2) return JoinAssetPath(root, path);
    return JoinAssetPath(root, "") + quoted;
}

}  // namespace

bool ResolveAssetPath(const std::string& root, std::string_view path, std::string& key, std::string& error) {
    if (path.empty()) {
        error = JoinAssetPath(root, "") + ": empty file path";
        return false;
    }
    // System calls stop at the first NUL, so they would open a different, shorter path than the
    // one checked here.
    if (path.find('\0') != std::string_view::npos) {
        error = JoinAssetPath(root, "") + ": file path " + QuoteInput(path) + " contains a NUL";
        return false;
    }
    const fs::path relative(path);
    bool leaves = relative.is_absolute();
    // Any ".." part is refused, even in "a/../b.json", which would stay inside.
    for (const fs::path& part : relative)
        if (part == "..") leaves = true;
    if (!leaves) {
        // Links may still lead out.
        std::error_code baseError, fullError;
        const fs::path base = fs::weakly_canonical(root.empty() ? fs::path(".") : fs::path(root), baseError);
        const fs::path full = fs::weakly_canonical(fs::path(JoinAssetPath(root, path)), fullError);
        // Compares whole path elements, so a base of /x/assets does not match /x/assets2. The path
        // is inside when the base runs out first; a failure to resolve either one counts as
        // leaving.
        auto b = std::mismatch(base.begin(), base.end(), full.begin(), full.end()).first;
        // weakly_canonical keeps a trailing empty element for a folder path; it does not count.
        leaves = baseError || fullError || (b != base.end() && !b->empty());
    }
    if (leaves) {
        error = ShowPath(root, path) + ": leaves the assets folder";
        return false;
    }
    // "a/./b.json" and "a//b.json" both give the key "a/b.json". Links are not resolved in it, so
    // two links to one file keep separate keys.
    key = relative.lexically_normal().generic_string();
    return true;
}

namespace {

// Length of the valid UTF-8 sequence at `s[i]` of a printable character, or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    uint32_t c = 0;
    // Lead bytes C0, C1 and F5 upwards cannot start valid UTF-8. For C3 A9, c starts as 3 and the
    // loop makes it 0xE9 with n = 2.
    if (b >= 0xC2 && b <= 0xDF) n = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) n = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) n = 4, c = b & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cont & 0x3F);
    }
    // Smallest code point that needs n bytes; anything below it is an overlong form, such as E0 80
    // 80 for zero.
    const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    // C1 controls and the byte-order mark would act on a terminal or hide.
    if (c < 0xA0 || c == 0xFEFF) return 0;
    return n;
}

}  // namespace

std::string QuoteInput(std::string_view bytes, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    size_t i = 0;
    while (i < bytes.size() && i < maxBytes) {
        // Unsigned, because a negative char would break the range tests and index kHex out of
        // bounds.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '"' || b == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(b));
        } else if (b >= 0x20 && b < 0x7F) {
            out.push_back(static_cast<char>(b));
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (const size_t n = b >= 0x80 ? Utf8Length(bytes, i) : 0; n > 0 && i + n <= maxBytes) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        } else {
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
        ++i;
    }
    out.push_back('"');
    // maxBytes counts input bytes, and one byte can become four characters, so 200 bytes can yield
    // up to 805 with quotes and dots.
    if (i < bytes.size()) out += "...";
    return out;
}

}  // namespace host
