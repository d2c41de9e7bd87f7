#!/usr/bin/env python3
"""Synthesizes the game's sound clips into assets/Sounds/*.wav (22050 Hz, mono, 16-bit).

Every clip is made here from oscillators, noise and envelopes, so the output is the same on
every run. The loops (ambience and music) wrap their note tails round to the start, so they
repeat without a seam.

    python3 tools/synth_sounds.py [output folder]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


class Noise:
    """xorshift32 white noise in [-1, 1], seeded, identical on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483647.5 - 1.0


def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def mix(buf, start, clip, gain=1.0, wrap=False):
    """Adds clip into buf from sample `start`; with wrap the overflow goes to the beginning."""
    n = len(buf)
    for i, v in enumerate(clip):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def envelope(n, attack, decay):
    """Linear attack over `attack` seconds, then exponential decay at `decay` per second."""
    a = max(1, samples(attack))
    out = []
    for i in range(n):
        t = i / RATE
        level = i / a if i < a else math.exp(-decay * (t - attack))
        out.append(level)
    return out


def tone(freq, seconds, attack=0.005, decay=6.0, partials=((1, 1.0), (2, 0.35), (3, 0.15)), sweep_to=None,
         vibrato=0.0):
    n = samples(seconds)
    env = envelope(n, attack, decay)
    out = []
    phase = 0.0
    # a short fade at the very end so that no clip clicks when it stops
    tail = min(n, samples(0.01))
    for i in range(n):
        t = i / n
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** t
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * i / RATE)
        phase += f / RATE
        v = 0.0
        for mult, amp in partials:
            v += amp * math.sin(TAU * phase * mult)
        g = env[i]
        if i >= n - tail:
            g *= (n - i) / tail
        out.append(v * g)
    return out


def noise_burst(seconds, seed, attack=0.002, decay=20.0, cutoff=None, highpass=None):
    n = samples(seconds)
    src = Noise(seed)
    env = envelope(n, attack, decay)
    out = []
    low = 0.0
    prev_in = 0.0
    prev_out = 0.0
    a_lp = None if cutoff is None else 1.0 - math.exp(-TAU * cutoff / RATE)
    a_hp = None if highpass is None else math.exp(-TAU * highpass / RATE)
    for i in range(n):
        v = src.next()
        if a_lp is not None:
            low += a_lp * (v - low)
            v = low
        if a_hp is not None:
            hp = a_hp * (prev_out + v - prev_in)
            prev_in, prev_out = v, hp
            v = hp
        out.append(v * env[i])
    return out


def normalize(buf, peak):
    top = max((abs(v) for v in buf), default=0.0)
    if top <= 0.0:
        return buf
    g = peak / top
    return [v * g for v in buf]


def fade_edges(buf, seconds=0.004):
    n = min(len(buf) // 2, samples(seconds))
    for i in range(n):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


def note(name):
    """'A4' -> 440 Hz; sharps as 'C#4'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


# ---- cues ---------------------------------------------------------------------------------

def button_click():
    buf = silence(0.06)
    mix(buf, 0, tone(1900, 0.05, attack=0.001, decay=90, partials=((1, 1.0), (2.7, 0.3))))
    mix(buf, 0, noise_burst(0.02, 11, decay=250, cutoff=6000), 0.3)
    return normalize(buf, 0.7)


def deck_shuffle():
    buf = silence(0.42)
    for k in range(9):
        mix(buf, samples(0.035 * k + 0.003 * (k % 3)), noise_burst(0.06, 100 + k, decay=70, cutoff=5000, highpass=900),
            0.6 + 0.05 * (k % 2))
    return normalize(fade_edges(buf), 0.6)


def card_reward():
    buf = silence(0.9)
    for k, n in enumerate(["C5", "E5", "G5", "C6"]):
        mix(buf, samples(0.08 * k), tone(note(n), 0.6, attack=0.004, decay=5.0, partials=((1, 1.0), (2, 0.4), (4.2, 0.12))))
    return normalize(buf, 0.7)


def draw_card():
    buf = silence(0.16)
    mix(buf, 0, noise_burst(0.15, 7, attack=0.04, decay=25, cutoff=3500, highpass=600))
    return normalize(fade_edges(buf), 0.55)


def damage():
    buf = silence(0.3)
    mix(buf, 0, tone(170, 0.28, attack=0.002, decay=14, partials=((1, 1.0), (2, 0.25)), sweep_to=55))
    mix(buf, 0, noise_burst(0.12, 23, decay=35, cutoff=2500), 0.7)
    return normalize(buf, 0.85)


def armor_gain():
    buf = silence(0.45)
    mix(buf, 0, tone(523, 0.42, attack=0.001, decay=9, partials=((1, 1.0), (2.37, 0.6), (3.61, 0.4), (5.1, 0.2))))
    mix(buf, 0, noise_burst(0.03, 31, decay=120, highpass=2000), 0.4)
    return normalize(buf, 0.7)


def buff():
    buf = silence(0.5)
    mix(buf, 0, tone(392, 0.48, attack=0.03, decay=5, sweep_to=880, vibrato=0.01))
    mix(buf, samples(0.05), tone(587, 0.4, attack=0.03, decay=6, sweep_to=1175), 0.5)
    return normalize(buf, 0.65)


def debuff():
    buf = silence(0.5)
    mix(buf, 0, tone(620, 0.48, attack=0.01, decay=5, sweep_to=190, partials=((1, 1.0), (1.5, 0.3), (2, 0.3))))
    mix(buf, 0, tone(631, 0.48, attack=0.01, decay=5, sweep_to=196), 0.5)
    return normalize(buf, 0.65)


def heal():
    buf = silence(0.75)
    for k, n in enumerate(["F5", "A5", "C6"]):
        mix(buf, samples(0.05 * k), tone(note(n), 0.65, attack=0.06, decay=4.5, partials=((1, 1.0), (2, 0.2))), 0.7)
    for k in range(5):
        mix(buf, samples(0.12 + 0.09 * k), tone(note("C7") * (1 + 0.12 * k), 0.12, decay=30, partials=((1, 1.0),)), 0.2)
    return normalize(buf, 0.65)


def proc():
    buf = silence(0.2)
    mix(buf, 0, tone(880, 0.08, attack=0.002, decay=30, partials=((1, 1.0), (2, 0.3))))
    mix(buf, samples(0.06), tone(1320, 0.12, attack=0.002, decay=25, partials=((1, 1.0), (2, 0.3))))
    return normalize(buf, 0.6)


def gold_earned():
    buf = silence(0.4)
    mix(buf, 0, tone(note("B6"), 0.12, attack=0.001, decay=25, partials=((1, 1.0), (2.76, 0.3))))
    mix(buf, samples(0.07), tone(note("E7"), 0.3, attack=0.001, decay=12, partials=((1, 1.0), (2.76, 0.3))))
    return normalize(buf, 0.6)


def card_upgrade():
    buf = silence(0.95)
    for k, n in enumerate(["G4", "C5", "E5", "G5", "C6"]):
        mix(buf, samples(0.07 * k), tone(note(n), 0.55, attack=0.004, decay=5.5, partials=((1, 1.0), (2, 0.3), (3, 0.1))))
    mix(buf, samples(0.35), noise_burst(0.5, 41, attack=0.1, decay=6, highpass=4000), 0.12)
    return normalize(buf, 0.7)


def pack_open():
    buf = silence(1.0)
    mix(buf, 0, noise_burst(0.5, 53, attack=0.35, decay=12, cutoff=4000, highpass=300), 0.8)
    for n in ["D5", "F#5", "A5", "D6"]:
        mix(buf, samples(0.36), tone(note(n), 0.6, attack=0.005, decay=4.5, partials=((1, 1.0), (2, 0.3))), 0.5)
    return normalize(fade_edges(buf), 0.7)


def quest_reward():
    buf = silence(1.1)
    seq = [("C5", 0.0, 0.15), ("C5", 0.15, 0.15), ("G5", 0.3, 0.7)]
    for n, at, dur in seq:
        for mult, g in ((1.0, 1.0), (1.25, 0.5), (1.5, 0.5)):
            mix(buf, samples(at), tone(note(n) * mult, dur + 0.15, attack=0.01, decay=3.5,
                                       partials=((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15))), g)
    return normalize(buf, 0.7)


# ---- loops --------------------------------------------------------------------------------

def ambience():
    seconds = 5.0
    buf = silence(seconds)
    n = len(buf)
    src = Noise(77)
    low = 0.0
    a_lp = 1.0 - math.exp(-TAU * 300 / RATE)
    wind = []
    for _ in range(n):
        low += a_lp * (src.next() - low)
        wind.append(low)
    # crossfade the end of the wind into its start so the loop has no seam
    fade = samples(0.5)
    for i in range(fade):
        t = i / fade
        wind[i] = wind[i] * t + wind[n - fade + i] * (1.0 - t)
    wind = wind[: n - fade]
    # the drone: whole cycles in the loop length, so they meet themselves at the seam
    m = len(wind)
    loop_seconds = m / RATE
    out = []
    for i in range(m):
        t = i / RATE
        swell = 0.6 + 0.4 * math.sin(TAU * t / loop_seconds)
        f1 = round(55 * loop_seconds) / loop_seconds
        f2 = round(82.5 * loop_seconds) / loop_seconds
        drone = 0.5 * math.sin(TAU * f1 * t) + 0.3 * math.sin(TAU * f2 * t)
        out.append(wind[i] * 2.5 * swell + drone * 0.5)
    return normalize(out, 0.6)


def pad(freqs, seconds, attack=0.4, release_decay=1.5):
    out = [0.0] * samples(seconds)
    for f in freqs:
        for detune in (0.998, 1.002):
            mix(out, 0, tone(f * detune, seconds, attack=attack, decay=release_decay,
                             partials=((1, 1.0), (2, 0.3), (3, 0.12))), 0.5)
    return out


def menu_music():
    beat = 60.0 / 96.0
    length = 16 * beat  # four bars, 10 s
    buf = [0.0] * samples(length)
    chords = [["C3", "E3", "G3"], ["A2", "C3", "E3"], ["F2", "A2", "C3"], ["G2", "B2", "D3"]]
    melody = ["E5", "G5", "C6", "G5", "E5", "A5", "C6", "A5", "F5", "A5", "C6", "A5", "D5", "G5", "B5", "D6"]
    for bar, chord in enumerate(chords):
        start = samples(bar * 4 * beat)
        mix(buf, start, pad([note(n) for n in chord], 4 * beat + 1.0, attack=0.5, release_decay=0.5), 0.5, wrap=True)
        mix(buf, start, tone(note(chord[0]) / 2, 4 * beat, attack=0.02, decay=0.8, partials=((1, 1.0), (2, 0.2))), 0.6,
            wrap=True)
    for k, n in enumerate(melody):
        mix(buf, samples(k * beat), tone(note(n), 1.2, attack=0.004, decay=3.5, partials=((1, 1.0), (2, 0.25), (3, 0.1))),
            0.35, wrap=True)
    return normalize(buf, 0.6)


def drum_kit(buf, beat, bars, seed, pattern):
    """pattern: per eighth note of a bar, a string of k (kick), s (snare), h (hat)."""
    for bar in range(bars):
        for step, hits in enumerate(pattern):
            at = samples((bar * 8 + step) * beat / 2)
            if "k" in hits:
                mix(buf, at, tone(120, 0.25, attack=0.001, decay=18, partials=((1, 1.0),), sweep_to=45), 0.9, wrap=True)
            if "s" in hits:
                mix(buf, at, noise_burst(0.18, seed + bar * 8 + step, decay=22, cutoff=5000, highpass=400), 0.45, wrap=True)
                mix(buf, at, tone(190, 0.1, decay=30, partials=((1, 1.0),)), 0.3, wrap=True)
            if "h" in hits:
                mix(buf, at, noise_burst(0.05, seed + 500 + bar * 8 + step, decay=80, highpass=6000), 0.18, wrap=True)


def fight_music(progression, riff, seed, pattern):
    beat = 0.5  # 120 beats a minute; four bars are 8 s
    length = 16 * beat
    buf = [0.0] * samples(length)
    for bar, root in enumerate(progression):
        for eighth in range(8):
            at = samples((bar * 8 + eighth) * beat / 2)
            f = note(root) * (2.0 if eighth in (3, 6) else 1.0)
            mix(buf, at, tone(f, 0.24, attack=0.003, decay=9, partials=((1, 1.0), (2, 0.5), (3, 0.3), (4, 0.15))), 0.5,
                wrap=True)
    for k, n in enumerate(riff):
        if n is None:
            continue
        mix(buf, samples(k * beat / 2), tone(note(n), 0.35, attack=0.004, decay=6, partials=((1, 1.0), (2, 0.4), (3, 0.2)),
                                             vibrato=0.004), 0.3, wrap=True)
    drum_kit(buf, beat, 4, seed, pattern)
    return normalize(buf, 0.6)


def fight_music_0():
    riff = ["A4", None, "C5", "E5", None, "D5", "C5", None] + ["F4", None, "A4", "C5", None, "A4", "G4", None] + \
           ["G4", None, "B4", "D5", None, "B4", "G4", None] + ["E4", "G#4", "B4", None, "E5", None, "D5", "B4"]
    return fight_music(["A2", "F2", "G2", "E2"], riff, 900, ["kh", "h", "sh", "h", "kh", "kh", "sh", "h"])


def fight_music_1():
    riff = ["D5", "F5", None, "A5", "G5", None, "F5", "E5"] + ["D5", None, "Bb4", None, "D5", "F5", None, None] + \
           ["C5", "E5", None, "G5", "F5", None, "E5", "C5"] + ["A4", None, "C#5", "E5", None, "A5", "G5", "E5"]
    return fight_music(["D2", "Bb1", "C2", "A1"], riff, 1700, ["kh", "h", "sh", "kh", "h", "kh", "sh", "hs"])


CLIPS = {
    "button_click": button_click,
    "deck_shuffle": deck_shuffle,
    "card_reward": card_reward,
    "draw_card": draw_card,
    "damage": damage,
    "armor_gain": armor_gain,
    "buff": buff,
    "debuff": debuff,
    "heal": heal,
    "proc": proc,
    "gold_earned": gold_earned,
    "card_upgrade": card_upgrade,
    "pack_open": pack_open,
    "quest_reward": quest_reward,
    "ambience": ambience,
    "menu_music": menu_music,
    "fight_music_0": fight_music_0,
    "fight_music_1": fight_music_1,
}


def write_wav(path, buf):
    frames = bytearray()
    for v in buf:
        frames += struct.pack("<h", max(-32768, min(32767, int(round(v * 32767.0)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "assets", "Sounds")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for name, make in CLIPS.items():
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, make())
        size = os.path.getsize(path)
        total += size
        print(f"{name}.wav  {size // 1024} KiB")
    print(f"total {total // 1024} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
