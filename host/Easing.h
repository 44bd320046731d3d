#pragma once
// Easing curves: map normalised time 0..1 to normalised progress. Every curve starts exactly at 0
// and ends exactly at 1; back and elastic curves leave 0..1 in between.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace host {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    // Blink curves: a triangle wave 0 -> 1 -> 0 -> ... over kFlashHalfCycles half-cycles, ending at 1.
    // Flash runs it at even pace, InFlash on InQuad time (flashes quicken towards the end), OutFlash
    // on OutQuad time (they slow down), InOutFlash on InOutQuad time.
    Flash, InFlash, OutFlash, InOutFlash,
};

// Number of enumerators in Ease; they run 0..kEaseCount-1.
constexpr size_t kEaseCount = static_cast<size_t>(Ease::InOutFlash) + 1;

// Half-cycles of the flash curves' wave (odd, so the wave ends on 1).
constexpr int kFlashHalfCycles = 7;

// Ease used wherever none is chosen: transitions, shortcuts and scene data.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at time t; t is clamped to 0..1 (NaN counts as 0), f(0) = 0 and f(1) = 1 exactly.
float Evaluate(Ease ease, float t);

// EvaluateInRange's out-of-line half: the non-polynomial curves at t within 0..1 (t for any other ease).
float EvaluateCurve(Ease ease, float t);

// The curves EvaluateInRange works out inline (powers of t); EvaluateCurve does the others.
constexpr bool IsPolynomial(Ease ease) {
    switch (ease) {
        case Ease::Linear:
        case Ease::InQuad: case Ease::OutQuad: case Ease::InOutQuad:
        case Ease::InCubic: case Ease::OutCubic: case Ease::InOutCubic:
        case Ease::InQuart: case Ease::OutQuart: case Ease::InOutQuart:
        case Ease::InQuint: case Ease::OutQuint: case Ease::InOutQuint:
            return true;
        default:
            return false;
    }
}

// Evaluate for t already within 0..1, without the clamp (endpoints come out within rounding).
// Inline for the polynomial curves, so loops over thousands of transitions skip a call for them.
[[gnu::always_inline]] inline float EvaluateInRange(Ease ease, float t) {
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - u * u;
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InQuart: return (t * t) * (t * t);
        case Ease::OutQuart: return 1.0f - (u * u) * (u * u);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * (t * t) * (t * t) : 1.0f - 8.0f * (u * u) * (u * u);
        case Ease::InQuint: return (t * t) * (t * t) * t;
        case Ease::OutQuint: return 1.0f - (u * u) * (u * u) * u;
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * (t * t) * (t * t) * t : 1.0f - 16.0f * (u * u) * (u * u) * u;
        default: return EvaluateCurve(ease, t);
    }
}

// The enumerator's name, e.g. "OutCubic"; empty for a value outside the enumeration.
std::string_view EaseName(Ease ease);

// Parses an enumerator name (case-sensitive) into `out`; false and `out` untouched when unknown.
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace host
