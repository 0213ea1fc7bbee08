#!/usr/bin/python3
"""Writes the studio's twenty built-in message sounds into wav/: short synthesized tones, PCM,
mono, 48 kHz, 16-bit, each of its catalogue length, level-matched at -20.5 dBFS RMS with peaks
below -2.9 dBFS. Run it again only to change a sound; the files are kept in the tree."""
import math, os, struct

RATE = 48000
# id, length in ms, partials (frequency in Hz, relative level), decay per second, glide per second
SOUNDS = [
    ("classic-ding", 600, [(1320, 1.0), (2640, 0.3)], 6.0, 0),
    ("classic-soft-chime", 750, [(880, 1.0), (1760, 0.25), (2640, 0.1)], 4.5, 0),
    ("classic-pop", 160, [(620, 1.0)], 28.0, -1800),
    ("classic-blip", 160, [(1500, 1.0)], 20.0, 0),
    ("classic-two-tone", 620, [(988, 1.0)], 5.0, 0),
    ("classic-bell", 800, [(660, 1.0), (1650, 0.5), (2970, 0.2)], 4.0, 0),
    ("classic-tick", 150, [(3200, 1.0)], 45.0, 0),
    ("classic-knock", 300, [(220, 1.0), (440, 0.4)], 18.0, -120),
    ("classic-bubble", 200, [(500, 1.0)], 14.0, 2600),
    ("classic-ping", 450, [(1760, 1.0)], 8.0, 0),
    ("distinct-sparkle", 750, [(2093, 1.0), (3136, 0.5), (4186, 0.3)], 5.0, 300),
    ("distinct-marimba-roll", 650, [(523, 1.0), (2092, 0.2)], 9.0, 0),
    ("distinct-arcade-token", 420, [(988, 1.0), (1976, 0.3)], 6.0, 900),
    ("distinct-crystal", 800, [(2637, 1.0), (3951, 0.4)], 4.0, 0),
    ("distinct-woodblocks", 300, [(800, 1.0), (1200, 0.5)], 22.0, 0),
    ("distinct-airy-swell", 800, [(660, 1.0), (990, 0.5)], -1.5, 0),
    ("distinct-kalimba", 700, [(784, 1.0), (3136, 0.15)], 6.5, 0),
    ("distinct-harp-glide", 800, [(440, 1.0), (880, 0.3)], 3.0, 500),
    ("distinct-music-box", 750, [(1568, 1.0), (3136, 0.3), (4704, 0.1)], 5.5, 0),
    ("distinct-steel-pan", 620, [(587, 1.0), (1174, 0.6), (1761, 0.2)], 6.0, 0),
]


def tone(length_ms, partials, decay, glide):
    frames = RATE * length_ms // 1000
    out = []
    phases = [0.0] * len(partials)
    for n in range(frames):
        t = n / RATE
        attack = min(1.0, t / 0.004)
        release = min(1.0, (frames - n) / (RATE * 0.02))
        envelope = attack * release * (math.exp(-decay * t) if decay >= 0 else
                                       min(1.0, math.exp(-decay * t) - 1.0))
        sample = 0.0
        for i, (freq, level) in enumerate(partials):
            phases[i] += 2 * math.pi * (freq + glide * t) / RATE
            sample += level * math.sin(phases[i])
        out.append(sample * envelope)
    return out


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wav")
    os.makedirs(folder, exist_ok=True)
    target = 10 ** (-20.5 / 20)
    for sound_id, length, partials, decay, glide in SOUNDS:
        samples = tone(length, partials, decay, glide)
        rms = math.sqrt(sum(s * s for s in samples) / len(samples))
        gain = target / rms
        peak = max(abs(s) for s in samples) * gain
        assert peak < 10 ** (-2.9 / 20), (sound_id, peak)
        data = b"".join(struct.pack("<h", max(-32768, min(32767, round(s * gain * 32767))))
                        for s in samples)
        header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE" + b"fmt " +
                  struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" +
                  struct.pack("<I", len(data)))
        with open(os.path.join(folder, sound_id + ".wav"), "wb") as f:
            f.write(header + data)


if __name__ == "__main__":
    main()
