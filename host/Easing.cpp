/*
 * Computes the easing curves that are not plain powers of t and maps eases to and from their
 * names. Evaluate clamps t and passes it to the header's inline EvaluateInRange, which calls
 * EvaluateCurve for the rest. The flash cases call back into EvaluateInRange, but with quadratic
 * eases it answers inline, so the recursion stops there.
 */
#include "host/Easing.h"

#include <array>
#include <cmath>

namespace host {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// One full swing takes 3 units of the 10t used below, or 0.3 of t; the in-out form takes 4.5 units
// of 20t, or 0.225 of t.
constexpr float kElastic = 2.0f * kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * kPi / 4.5f;

// Four parabolas that meet at 1. Each later one shifts t to its own centre and adds its lowest
// value: at t = 2/d the second gives 0.25 + 0.75 = 1. This works because n equals d squared.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float FlashWave(float t) {
    const float h = t * static_cast<float>(kFlashHalfCycles);
    const float k = std::floor(h);
    const float frac = h - k;
    // Even half-cycles rise and odd ones fall: t = 0.25 gives h = 1.75, so k = 1 and the result is
    // 0.25.
    return static_cast<int>(k) % 2 == 0 ? frac : 1.0f - frac;
}

constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
    "Flash", "InFlash", "OutFlash", "InOutFlash",
};
// Too few names would leave empty entries at the end, which this catches; a swap further up it
// does not see, so keep the enum's order.
static_assert(kNames.back() == "InOutFlash", "name table out of step with Ease");

}  // namespace

float Evaluate(Ease ease, float t) {
    // The clamp doubles as the exact endpoints every curve promises (and swallows NaN).
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return EvaluateInRange(ease, t);
}

float EvaluateCurve(Ease ease, float t) {
    switch (ease) {
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * kPi);
        // Gives 2^-10, about 0.001, at t = 0; the exact 0 comes from Evaluate's clamp.
        case Ease::InExpo: return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
        // Needs t within 0..1: above 1 the root's argument turns negative and the result is NaN.
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - u * u))
                            : 0.5f * (1.0f + std::sqrt(1.0f - (u - 2.0f) * (u - 2.0f)));
        }
        case Ease::InElastic:
            // At t = 1 the phase is -0.75 of 3 units, a quarter swing back, so the sine is -1 and
            // the result 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic: {
            // At t = 0.5 the sine is -1, and both halves meet at 0.5.
            const float s = std::sin((20.0f * t - 11.125f) * kElasticInOut);
            return t < 0.5f ? -0.5f * std::exp2(20.0f * t - 10.0f) * s
                            : 0.5f * std::exp2(10.0f - 20.0f * t) * s + 1.0f;
        }
        // Negative until t = kBack / (kBack + 1), about 0.63, with its low near -0.1 at t = 0.42.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (t < 0.5f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
        }
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half runs the bounce at double speed and half height: t = 0.25 gives 0.5 * (1 -
        // OutBounce(0.5)), about 0.117.
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                            : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
        case Ease::Flash: return FlashWave(t);
        case Ease::InFlash: return FlashWave(EvaluateInRange(Ease::InQuad, t));
        case Ease::OutFlash: return FlashWave(EvaluateInRange(Ease::OutQuad, t));
        case Ease::InOutFlash: return FlashWave(EvaluateInRange(Ease::InOutQuad, t));
        default: return t;
    }
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

bool EaseFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            // The index is the enumerator's value, as in EaseName.
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

}  // namespace host
