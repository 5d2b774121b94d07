#!/usr/bin/env python3
"""Writes the game's short sound effects into assets/sounds (Python standard library only).

    python3 scripts/sounds/make_sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sounds")


def tone(freq, seconds, volume=0.5, attack=0.01, decay=0.25):
    """A bright plucked note: a sine with two overtones under a quick attack and a fall."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-t / decay)
        s = math.sin(2 * math.pi * freq * t) + 0.35 * math.sin(4 * math.pi * freq * t) + 0.15 * math.sin(6 * math.pi * freq * t)
        out.append(volume * env * s / 1.5)
    return out


def mix(parts):
    """Lays (start seconds, samples) parts over each other."""
    length = max(int(start * RATE) + len(s) for start, s in parts)
    buf = [0.0] * length
    for start, s in parts:
        o = int(start * RATE)
        for i, v in enumerate(s):
            buf[o + i] += v
    return buf


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32000)) for v in samples))


def main():
    # The level's win: a rising C major arpeggio ending on a held chord.
    notes = [(0.0, 523.25), (0.11, 659.25), (0.22, 783.99), (0.33, 1046.5)]
    parts = [(start, tone(f, 0.5, 0.45)) for start, f in notes]
    parts += [(0.46, tone(f, 0.9, 0.3, decay=0.45)) for f in (523.25, 659.25, 783.99)]
    write("win.wav", mix(parts))
    # A checkpoint taken: two quick high notes.
    write("checkpoint.wav", mix([(0.0, tone(880, 0.25, 0.45, decay=0.1)), (0.08, tone(1318.5, 0.3, 0.45, decay=0.12))]))


if __name__ == "__main__":
    main()
