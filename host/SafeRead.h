#pragma once
// What every reader of outside input shares: the limits it enforces, reading a file without
// trusting what sits at its path, the check that keeps asset paths inside the assets folder, and
// quoting input bytes in error lines. The limits are far above anything a real file reaches, so
// only hostile or broken input meets them (docs/limits.md lists them).

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Scenes, templates, data assets, animation controllers and string tables.
inline constexpr size_t kMaxDataFileBytes = size_t{8} << 20;
inline constexpr int kMaxJsonDepth = 256;               // arrays and objects inside each other
inline constexpr size_t kMaxJsonStringBytes = size_t{64} << 10;  // one string or key
// Files whose loading loads another file (a template naming a template ...), outermost first.
inline constexpr int kMaxReferenceDepth = 32;
inline constexpr size_t kMaxStoreBytes = size_t{1} << 20;
inline constexpr size_t kMaxInputScriptBytes = size_t{16} << 20;
inline constexpr size_t kMaxInputLineBytes = 4096;
// Input bytes an error line quotes before cutting.
inline constexpr size_t kMaxQuotedBytes = 60;

// Reads the whole regular file at `path` into `out`. Refuses anything else (a folder, FIFO,
// socket or device: opened without blocking, so a FIFO cannot hang the reader) and a file of
// more than `maxBytes` (read no further than that, so an endless file cannot fill memory).
// On failure `error` says what is wrong, without the path.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// The path check every assets reader goes through: `path` must be relative, free of ".." and
// NUL, and must not lead out of `root` through a link. Gives `key`, the normalised relative path;
// on failure `error` is one line naming the file.
bool ResolveAssetPath(const std::string& root, std::string_view path, std::string& key, std::string& error);

// `root` joined with a relative path, as error lines name files.
std::string JoinAssetPath(const std::string& root, std::string_view path);

// Input bytes as an error line may show them: in double quotes, printable ASCII and valid UTF-8
// kept, `"` and `\` escaped, other bytes as \n, \t or \xNN; cut after `maxBytes` input bytes
// with "..." after the closing quote.
std::string QuoteInput(std::string_view bytes, size_t maxBytes = kMaxQuotedBytes);

}  // namespace host
