/*
 * Builds JSON lines in one buffer per live builder and passes finished ones to a stdio stream in
 * batches. A finished line is added to a shared pending string, which is written out at the end of
 * a frame or earlier when it grows large. Builders may nest: buffers are handed out as a stack, so
 * an inner builder must finish before its outer one, and its line comes first.
 */
#include "host/Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace host {

namespace {

// Flush to the FILE early when one frame piles up this much, to bound memory.
constexpr size_t kPendingLimit = size_t{1} << 20;

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n;
    // Smallest code point that needs n bytes; a lower result is an overlong form.
    uint32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    // Keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F leaves 2;
    // the next two bytes make it 0x82 and then 0x20AC.
    uint32_t cp = b0 & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (E0 80 80), values past the last code point (F4 90 80 80) and
    // surrogates (ED A0 80).
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Appends `s` as a JSON string literal. Invalid UTF-8 bytes become U+FFFD so the line stays valid.
void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        // Fast path: run of plain ASCII.
        size_t j = i;
        while (j < s.size()) {
            const auto c = static_cast<unsigned char>(s[j]);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++j;
        }
        out.append(s.data() + i, j - i);
        i = j;
        if (i >= s.size()) break;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (c < 0x20) {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(esc, 6);
            ++i;
        } else {
            const size_t n = Utf8SequenceLength(s, i);
            if (n == 0) {
                out.append("\\ufffd");
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
        }
    }
    out.push_back('"');
}

void AppendInt(std::string& out, int64_t value) {
    // The longest value, the lowest int64_t, takes 20 characters, so to_chars cannot run out of
    // room. The same holds for the highest uint64_t below.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

void AppendUnsigned(std::string& out, uint64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

// "%.6g", or null for NaN and infinities. A locale with a decimal comma is undone, so the output
// does not depend on setlocale.
void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    char buf[32];
    // 0.2 stays 0.2, while 1234567 is rounded to 1.23457e+06.
    int n = std::snprintf(buf, sizeof buf, "%.6g", value);
    if (n < 0) {
        out.append("null");
        return;
    }
    if (n >= static_cast<int>(sizeof buf)) n = static_cast<int>(sizeof buf) - 1;
    for (int k = 0; k < n; ++k) {
        if (buf[k] == ',') buf[k] = '.';
    }
    out.append(buf, static_cast<size_t>(n));
}

}  // namespace

// --- TraceEvent ---------------------------------------------------------------------------------

void TraceEvent::Begin(std::string_view ev) {
    Trace& t = *trace_;
    // The depth before this builder is its slot. Buffers are cleared rather than freed, so later
    // events reuse their capacity.
    slot_ = t.depth_++;
    if (t.lines_.size() <= slot_) t.lines_.resize(slot_ + 1);
    std::string& line = t.lines_[slot_];
    line.clear();
    line.append("{\"frame\":");
    AppendInt(line, t.frame_);
    line.append(",\"t\":");
    AppendDouble(line, t.t_);
    line.append(",\"ev\":");
    AppendJsonString(line, ev);
}

void TraceEvent::AddKey(std::string_view key) {
    // Looked up by slot each time: a nested builder may resize lines_ and move the strings, so a
    // kept reference could dangle.
    std::string& line = trace_->lines_[slot_];
    line.push_back(',');
    AppendJsonString(line, key);
    line.push_back(':');
}

void TraceEvent::AddBool(std::string_view key, bool value) {
    AddKey(key);
    trace_->lines_[slot_].append(value ? "true" : "false");
}

void TraceEvent::AddInt(std::string_view key, int64_t value) {
    AddKey(key);
    AppendInt(trace_->lines_[slot_], value);
}

void TraceEvent::AddUnsigned(std::string_view key, uint64_t value) {
    AddKey(key);
    AppendUnsigned(trace_->lines_[slot_], value);
}

void TraceEvent::AddDouble(std::string_view key, double value) {
    AddKey(key);
    AppendDouble(trace_->lines_[slot_], value);
}

void TraceEvent::AddString(std::string_view key, std::string_view value) {
    AddKey(key);
    AppendJsonString(trace_->lines_[slot_], value);
}

void TraceEvent::Finish() {
    Trace& t = *trace_;
    std::string& line = t.lines_[slot_];
    // Comes before the file test so that a dropped line still gives its slot back.
    if (t.depth_ > 0) --t.depth_;
    if (!t.file_) return;  // closed while this builder was alive: the line is dropped
    line.append("}\n");
    t.pending_.append(line);
    // pending_ holds whole lines only, so an early write also ends at a line boundary.
    if (t.pending_.size() >= kPendingLimit) {
        std::fwrite(t.pending_.data(), 1, t.pending_.size(), t.file_);
        t.pending_.clear();
    }
}

// --- Trace --------------------------------------------------------------------------------------

bool Trace::Open(const std::string& path, std::string& error) {
    // Must come before fopen: when the same path is reopened, the old lines are written out before
    // the file is truncated.
    Close();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    OpenStream(f);
    return true;
}

void Trace::OpenStream(std::FILE* stream) {
    // Does nothing when called from Open, which has already closed the old file.
    Close();
    file_ = stream;
    frame_ = 0;
    t_ = 0.0;
    pending_.clear();
}

void Trace::EndFrame() {
    if (!file_) return;
    if (!pending_.empty()) {
        std::fwrite(pending_.data(), 1, pending_.size(), file_);
        pending_.clear();
    }
    // Needed even with nothing pending, since Finish may have written lines that still sit in the
    // stdio buffer.
    std::fflush(file_);
}

void Trace::Close() {
    if (!file_) return;
    EndFrame();
    std::fclose(file_);
    // From here on Event gives disabled builders, and Finish drops the lines of those still alive.
    // depth_ is left alone because they still count themselves out.
    file_ = nullptr;
    pending_.clear();
    pending_.shrink_to_fit();
}

}  // namespace host
