#pragma once
// JSON Lines trace of one run: one object per line, `{"frame":12,"t":0.2,"ev":"score","value":12}`.
// The engine opens it, sets the clock at each frame start and ends each frame; anything may emit
// events through `Event(...)`. When no trace is open the builder does nothing: no formatting, no
// allocation, only a null-pointer test per call. Main thread only.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host {

class Trace;

// Builder for one trace line; the line is written when the builder is destroyed (normally at the
// end of the full expression `trace.Event("x").Field("a", 1);`). Keys appear in call order after
// frame, t and ev. Strings are JSON-escaped; floats use "%.6g"; NaN and infinities become null.
class TraceEvent {
public:
    TraceEvent(const TraceEvent&) = delete;
    TraceEvent& operator=(const TraceEvent&) = delete;
    ~TraceEvent() {
        if (trace_) Finish();
    }

    TraceEvent& Field(std::string_view key, bool value) {
        if (trace_) AddBool(key, value);
        return *this;
    }
    TraceEvent& Field(std::string_view key, int value) {
        if (trace_) AddInt(key, value);
        return *this;
    }
    TraceEvent& Field(std::string_view key, int64_t value) {
        if (trace_) AddInt(key, value);
        return *this;
    }
    TraceEvent& Field(std::string_view key, float value) {
        if (trace_) AddDouble(key, static_cast<double>(value));
        return *this;
    }
    TraceEvent& Field(std::string_view key, double value) {
        if (trace_) AddDouble(key, value);
        return *this;
    }
    TraceEvent& Field(std::string_view key, std::string_view value) {
        if (trace_) AddString(key, value);
        return *this;
    }
    TraceEvent& Field(std::string_view key, const char* value) {
        if (trace_) AddString(key, value ? std::string_view(value) : std::string_view());
        return *this;
    }
    TraceEvent& Field(std::string_view key, const std::string& value) {
        if (trace_) AddString(key, std::string_view(value));
        return *this;
    }
    // Any other integer type (unsigned, size_t, long long, short, ...), so such calls are not
    // ambiguous. Exact-match non-template overloads above win for their own types.
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    TraceEvent& Field(std::string_view key, T value) {
        if (trace_) {
            if constexpr (std::is_signed_v<T>)
                AddInt(key, static_cast<int64_t>(value));
            else
                AddUnsigned(key, static_cast<uint64_t>(value));
        }
        return *this;
    }

private:
    friend class Trace;
    // `trace` null: a disabled builder.
    TraceEvent(Trace* trace, std::string_view ev) : trace_(trace) {
        if (trace_) Begin(ev);
    }

    void Begin(std::string_view ev);
    void AddKey(std::string_view key);
    void AddBool(std::string_view key, bool value);
    void AddInt(std::string_view key, int64_t value);
    void AddUnsigned(std::string_view key, uint64_t value);
    void AddDouble(std::string_view key, double value);
    void AddString(std::string_view key, std::string_view value);
    void Finish();

    Trace* trace_;
    size_t slot_ = 0;  // index of this builder's line buffer in the trace
};

class Trace {
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace() { Close(); }

    // Creates or truncates `path`. On failure returns false, sets `error` (naming the file) and
    // leaves the trace disabled. An already open trace is closed first.
    bool Open(const std::string& path, std::string& error);
    // Writes to a stream opened by the caller (a memory stream, a pipe); the trace closes it.
    void OpenStream(std::FILE* stream);
    bool Enabled() const { return file_ != nullptr; }
    // Frame number and time stamped on every following event (the engine calls it at frame start).
    void SetClock(int64_t frame, double t) {
        frame_ = frame;
        t_ = t;
    }
    // Starts one event line; add fields with Field(...). Does nothing when disabled.
    TraceEvent Event(std::string_view ev) { return TraceEvent(file_ ? this : nullptr, ev); }
    // Hands the lines of this frame to the OS (fwrite + fflush), so a killed process loses at most
    // the frame in progress and never leaves a partial line of an earlier frame.
    void EndFrame();
    // Writes what is pending and closes the file; the trace is disabled afterwards.
    void Close();

private:
    friend class TraceEvent;

    std::FILE* file_ = nullptr;
    int64_t frame_ = 0;
    double t_ = 0.0;
    std::string pending_;              // finished lines not yet handed to the OS
    std::vector<std::string> lines_;   // line buffers of the builders alive (nesting is allowed)
    size_t depth_ = 0;                 // builders alive
};

}  // namespace host
