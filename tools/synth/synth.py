#!/usr/bin/env python3
"""Makes the game's sounds, the same bytes on every run: mono at 22050 Hz, the music and the longer
effects as Ogg Vorbis, the shortest effects as 16-bit WAV (Vorbis's own headers would make them larger).

    python3 tools/synth/synth.py [OUT_DIR]      (default: assets/sounds)

The sounds are made with the standard library alone; the Ogg files are encoded by `oggenc` (Debian
package vorbis-tools) at quality 5 with a fixed stream serial number, so they come out the same too.
Each sound is a function returning float samples in -1..1.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi


# --- building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(dst, src, at_seconds=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at at_seconds; with wrap, what runs past the end comes round."""
    start = int(round(at_seconds * RATE))
    n = len(dst)
    for i, s in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += gain * s


def exp_env(n, tau, attack=0.002):
    """Fast linear attack, then exponential decay with time constant tau (seconds)."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-max(0.0, t - attack) / tau)
        if i < a:
            env *= i / a
        out.append(env)
    return out


def fade_edges(samples, fade_in=0.002, fade_out=0.01):
    n = len(samples)
    fi = max(1, int(fade_in * RATE))
    fo = max(1, int(fade_out * RATE))
    for i in range(min(fi, n)):
        samples[i] *= i / fi
    for i in range(min(fo, n)):
        samples[n - 1 - i] *= i / fo
    return samples


def normalize(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def sweep_phase(n, f_start, f_end, exponential=True):
    """Phase of a tone gliding from f_start to f_end over n samples."""
    phase = 0.0
    out = []
    for i in range(n):
        x = i / max(1, n - 1)
        f = f_start * (f_end / f_start) ** x if exponential else f_start + (f_end - f_start) * x
        out.append(phase)
        phase += TAU * f / RATE
    return out


class Biquad:
    """RBJ cookbook band-pass (constant 0 dB peak) and low-pass, coefficients settable per sample."""

    def __init__(self):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.b0 = self.b1 = self.b2 = self.a1 = self.a2 = 0.0

    def bandpass(self, freq, q):
        w = TAU * min(freq, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        self.b0, self.b1, self.b2 = alpha / a0, 0.0, -alpha / a0
        self.a1, self.a2 = -2.0 * math.cos(w) / a0, (1.0 - alpha) / a0

    def lowpass(self, freq, q=0.707):
        w = TAU * min(freq, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        cw = math.cos(w)
        a0 = 1.0 + alpha
        self.b0 = (1.0 - cw) / 2.0 / a0
        self.b1 = (1.0 - cw) / a0
        self.b2 = self.b0
        self.a1, self.a2 = -2.0 * cw / a0, (1.0 - alpha) / a0

    def highpass(self, freq, q=0.707):
        w = TAU * min(freq, RATE * 0.45) / RATE
        alpha = math.sin(w) / (2.0 * q)
        cw = math.cos(w)
        a0 = 1.0 + alpha
        self.b0 = (1.0 + cw) / 2.0 / a0
        self.b1 = -(1.0 + cw) / a0
        self.b2 = self.b0
        self.a1, self.a2 = -2.0 * cw / a0, (1.0 - alpha) / a0

    def step(self, x):
        y = self.b0 * x + self.b1 * self.x1 + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def saw(freqs, harmonics_limit=0.45):
    """Band-limited sawtooth following a per-sample frequency list (additive, no aliasing)."""
    n = len(freqs)
    out = [0.0] * n
    phase = 0.0
    phases = []
    for f in freqs:
        phases.append(phase)
        phase += TAU * f / RATE
    top = max(freqs)
    k_max = max(1, int(RATE * harmonics_limit / top))
    for k in range(1, k_max + 1):
        amp = 1.0 / k
        for i in range(n):
            if k * freqs[i] < RATE * harmonics_limit:
                out[i] += amp * math.sin(k * phases[i])
    return out


def bell(freq, seconds, tau, partials=((1.0, 1.0), (2.0, 0.32), (3.01, 0.14), (4.17, 0.07), (5.43, 0.04))):
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp in partials:
        f = freq * ratio
        if f >= RATE * 0.45:
            continue
        t_k = tau / (1.0 + 0.6 * (ratio - 1.0))  # higher partials ring shorter
        env = exp_env(n, t_k, attack=0.0015)
        w = TAU * f / RATE
        for i in range(n):
            out[i] += amp * env[i] * math.sin(w * i)
    return fade_edges(out, 0.0, 0.04)  # no click where the ring is cut


def pluck(freq, seconds, tau, bright=0.25):
    """A soft mallet tone: the fundamental, with an octave and a faint fourth partial that die first."""
    n = int(seconds * RATE)
    env = exp_env(n, tau, attack=0.004)
    env_hi = exp_env(n, tau * 0.35, attack=0.002)
    w = TAU * freq / RATE
    fourth = 3.98 * freq < RATE * 0.45
    out = []
    for i in range(n):
        s = env[i] * math.sin(w * i) + 0.5 * bright * env_hi[i] * math.sin(2 * w * i)
        if fourth:
            s += 0.06 * env_hi[i] * math.sin(3.98 * w * i)
        out.append(s)
    return fade_edges(out, 0.0, 0.04)


def note(name):
    """'C5' -> Hz (A4 = 440)."""
    names = {'C': -9, 'C#': -8, 'D': -7, 'D#': -6, 'E': -5, 'F': -4, 'F#': -3, 'G': -2, 'G#': -1,
             'A': 0, 'A#': 1, 'B': 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((names[pitch] + 12 * (octave - 4)) / 12.0)


# --- the sounds ------------------------------------------------------------------------------

def click():
    rng = random.Random(1)
    n = int(0.06 * RATE)
    phases = sweep_phase(n, 2100.0, 1250.0)
    env = exp_env(n, 0.009, attack=0.0008)
    hp = Biquad()
    hp.highpass(3000.0)
    tick = noise(n, rng)
    out = []
    for i in range(n):
        t = i / RATE
        transient = hp.step(tick[i]) * math.exp(-t / 0.0015)
        out.append(0.8 * env[i] * math.sin(phases[i]) + 0.35 * transient)
    return normalize(fade_edges(out, 0.0005, 0.01), 0.55)


def whoosh(f_start, f_end, peak_at, seconds=0.42, seed=2):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    src = noise(n, rng)
    bp1, bp2 = Biquad(), Biquad()
    out = []
    for i in range(n):
        x = i / (n - 1)
        f = f_start * (f_end / f_start) ** x
        bp1.bandpass(f, 1.1)
        bp2.bandpass(f * 1.5, 2.0)
        # A smooth swell that peaks at peak_at of the way through.
        if x < peak_at:
            env = math.sin(0.5 * math.pi * x / peak_at) ** 2
        else:
            env = math.cos(0.5 * math.pi * (x - peak_at) / (1.0 - peak_at)) ** 2
        s = bp1.step(src[i]) + 0.35 * bp2.step(src[i])
        out.append(env * s)
    return normalize(fade_edges(out), 0.5)


def kiss():
    rng = random.Random(3)
    n = int(0.26 * RATE)
    out = [0.0] * n
    # The lips: a short, airy swell through a rising resonance.
    suck_n = int(0.12 * RATE)
    src = noise(suck_n, rng)
    bp = Biquad()
    for i in range(suck_n):
        x = i / suck_n
        bp.bandpass(700.0 * (2.6 ** x), 3.0)
        env = (x ** 1.5) * (1.0 - 0.3 * x)
        out[i] += 0.5 * env * bp.step(src[i])
    # The smack: a wet pop dropping in pitch, with a tiny click on top.
    pop_at = int(0.115 * RATE)
    pop_n = n - pop_at
    phases = sweep_phase(pop_n, 1150.0, 380.0)
    env = exp_env(pop_n, 0.022, attack=0.0007)
    hp = Biquad()
    hp.highpass(2500.0)
    crack = noise(pop_n, rng)
    for i in range(pop_n):
        t = i / RATE
        s = env[i] * math.sin(phases[i]) + 0.6 * hp.step(crack[i]) * math.exp(-t / 0.002)
        out[pop_at + i] += s
    # A faint "mm" under it, so it reads as a kiss and not a drip.
    hum_n = int(0.2 * RATE)
    for i in range(hum_n):
        x = i / hum_n
        out[i] += 0.06 * math.sin(math.pi * x) * math.sin(TAU * 210.0 * i / RATE)
    return normalize(fade_edges(out, 0.003, 0.02), 0.7)


def catch_good():
    out = silence(0.75)
    mix_into(out, bell(note('E6'), 0.7, 0.30), 0.0, 0.8)
    mix_into(out, bell(note('B6'), 0.68, 0.26), 0.065, 0.7)
    mix_into(out, bell(note('E7'), 0.5, 0.15), 0.12, 0.25)
    return normalize(fade_edges(out, 0.001, 0.05), 0.6)


def catch_bad():
    n = int(0.38 * RATE)
    freqs = [120.0 * (0.78 ** (i / n)) for i in range(n)]
    body = saw(freqs)
    sub = [math.sin(p) for p in sweep_phase(n, 60.0, 47.0)]
    lp = Biquad()
    out = []
    for i in range(n):
        t = i / RATE
        lp.lowpass(1400.0 * math.exp(-t / 0.25) + 250.0, 1.2)
        trem = 0.65 + 0.35 * math.sin(TAU * 22.0 * t)
        env = min(1.0, t / 0.006) * math.exp(-t / 0.16)
        out.append(env * trem * (lp.step(body[i]) + 0.5 * sub[i]))
    return normalize(fade_edges(out, 0.002, 0.03), 0.6)


def success():
    out = silence(1.6)
    steps = ['C5', 'E5', 'G5', 'C6']
    for k, name in enumerate(steps):
        mix_into(out, pluck(note(name), 0.9, 0.32), 0.1 * k, 0.55)
    # The landing chord rings longer, with a little shimmer on top.
    for name, gain in (('C6', 0.45), ('E6', 0.35), ('G6', 0.28)):
        mix_into(out, pluck(note(name), 1.2, 0.55, bright=0.15), 0.42, gain)
    mix_into(out, bell(note('C7'), 1.0, 0.35), 0.44, 0.18)
    return normalize(fade_edges(out, 0.001, 0.1), 0.65)


def failure():
    out = silence(1.7)
    steps = [('G4', 0.0, 0.3), ('F#4', 0.3, 0.3), ('F4', 0.6, 0.3), ('E4', 0.9, 0.75)]
    for name, at, length in steps:
        n = int(length * RATE)
        f0 = note(name)
        last = name == 'E4'
        freqs = []
        for i in range(n):
            t = i / RATE
            vib = 1.0 + (0.012 * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.2) if last else 0.0)
            freqs.append(f0 * vib)
        tone = saw(freqs)
        lp = Biquad()
        seg = []
        for i in range(n):
            t = i / RATE
            x = i / n
            # Each note opens and closes like a muted horn.
            cutoff = 350.0 + 1300.0 * math.sin(math.pi * min(1.0, x * 1.3)) ** 2
            lp.lowpass(cutoff, 1.4)
            env = min(1.0, t / 0.02) * (1.0 - x) ** (0.6 if last else 0.25)
            seg.append(env * lp.step(tone[i]))
        mix_into(out, fade_edges(seg, 0.0, 0.025), at, 1.0)
    return normalize(fade_edges(out, 0.002, 0.08), 0.6)


def pop():
    rng = random.Random(4)
    n = int(0.14 * RATE)
    phases = sweep_phase(n, 330.0, 1250.0)
    env = exp_env(n, 0.03, attack=0.001)
    hp = Biquad()
    hp.highpass(4000.0)
    src = noise(n, rng)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(env[i] * math.sin(phases[i]) + 0.25 * hp.step(src[i]) * math.exp(-t / 0.0012))
    return normalize(fade_edges(out, 0.0005, 0.02), 0.6)


def music_loop():
    """Four bars at 80 bpm (12 s), C - Am - F - G, rendered round so the end flows into the start."""
    beat = 60.0 / 80.0
    bar = 4 * beat
    length = 4 * bar
    out = silence(length)
    rng = random.Random(5)
    chords = [('C3', ['C4', 'E4', 'G4'], ['C5', 'E5', 'G5', 'C6']),
              ('A2', ['A3', 'C4', 'E4'], ['A4', 'C5', 'E5', 'A5']),
              ('F2', ['F3', 'A3', 'C4'], ['F4', 'A4', 'C5', 'F5']),
              ('G2', ['G3', 'B3', 'D4'], ['G4', 'B4', 'D5', 'G5'])]
    pattern = [0, 1, 2, 3, 2, 1, 2, 1]
    for k, (bass, pad, arp) in enumerate(chords):
        start = k * bar
        # Pad: two slightly detuned sines per chord tone, slow in and slow out across the bar line.
        pad_len = bar + 0.9
        n = int(pad_len * RATE)
        for name in pad:
            f = note(name)
            w1, w2 = TAU * f * 1.003 / RATE, TAU * f * 0.997 / RATE
            seg = []
            for i in range(n):
                t = i / RATE
                env = min(1.0, t / 0.6) * (1.0 if t < bar else max(0.0, 1.0 - (t - bar) / 0.9))
                seg.append(env * (math.sin(w1 * i) + math.sin(w2 * i) + 0.15 * math.sin(2 * w1 * i)))
            mix_into(out, seg, start, 0.05, wrap=True)
        # Bass on beats 1 and 3.
        for b in (0, 2):
            mix_into(out, pluck(note(bass), 1.4, 0.45, bright=0.1), start + b * beat, 0.32, wrap=True)
        # Arpeggio in eighths, a touch of swing-free humanising in level only.
        for e, idx in enumerate(pattern):
            gain = 0.16 * (1.0 if e % 2 == 0 else 0.8) * rng.uniform(0.9, 1.0)
            mix_into(out, pluck(note(arp[idx]), 0.7, 0.22), start + e * beat / 2, gain, wrap=True)
        # A soft shaker on the off-beats.
        for b in range(4):
            m = int(0.05 * RATE)
            hp = Biquad()
            hp.highpass(6000.0)
            tick = [hp.step(rng.uniform(-1, 1)) * math.exp(-(i / RATE) / 0.012) for i in range(m)]
            mix_into(out, tick, start + b * beat + beat / 2, 0.05, wrap=True)
    return normalize(out, 0.6)


SOUNDS = {
    'click.wav': click,
    'page_in.ogg': lambda: whoosh(380.0, 3200.0, 0.7, seed=2),
    'page_out.ogg': lambda: whoosh(3200.0, 380.0, 0.3, seed=6),
    'kiss.ogg': kiss,
    'catch_good.ogg': catch_good,
    'catch_bad.ogg': catch_bad,
    'success.ogg': success,
    'failure.ogg': failure,
    'pop.wav': pop,
    'music_loop.ogg': music_loop,
}

OGG_QUALITY = '5'


def write_wav(path, samples):
    frames = bytearray()
    for s in samples:
        v = int(round(max(-1.0, min(1.0, s)) * 32767.0))
        frames += struct.pack('<h', v)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def write_ogg(path, samples):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, 'sound.wav')
        write_wav(wav, samples)
        subprocess.run(['oggenc', '-Q', '-q', OGG_QUALITY, '--serial', '1', '-o', path, wav], check=True)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join('assets', 'sounds')
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        path = os.path.join(out_dir, name)
        if name.endswith('.ogg'):
            write_ogg(path, samples)
        else:
            write_wav(path, samples)
        print('%-16s %6.2f s' % (name, len(samples) / RATE))


if __name__ == '__main__':
    main()
