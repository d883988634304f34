#!/usr/bin/env python3
"""Writes assets/audio/Music.asset.json: the game's theme as a sound recipe.

Sixteen bars at 120 bpm (32 s) in four phrases that share a progression but not a line: the lead
walks the chord tones with a different rhythm in each phrase, the bass changes its figure in the
second half, and the last bar leaves room so that the loop joins without a seam. Every note is a
pluck (sustain 0), which the synthesizer stops computing once it has decayed.

Run from the repository root:  python3 tools/audio/make-music.py
"""
import json
import random

BPM = 120
BEAT = 60.0 / BPM
BAR = 4 * BEAT
NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
CHORDS = {
    "C": ["C", "E", "G"], "Am": ["A", "C", "E"], "F": ["F", "A", "C"], "G": ["G", "B", "D"],
    "Em": ["E", "G", "B"],
}
PHRASES = [
    ["C", "Am", "F", "G"],
    ["C", "Em", "F", "G"],
    ["Am", "F", "C", "G"],
    ["F", "G", "Em", "Am"],
]
# Lead rhythms, in eighths per bar (1 = a note, 0 = a rest), one per phrase.
RHYTHMS = [
    [1, 0, 1, 1, 0, 1, 1, 0],
    [1, 1, 0, 1, 1, 0, 1, 0],
    [1, 0, 0, 1, 1, 1, 0, 1],
    [1, 1, 1, 0, 1, 0, 1, 1],
]


def hz(name, octave):
    return round(440.0 * 2 ** ((NOTE[name] + 12 * (octave + 1) - 69) / 12.0), 2)


def pluck(osc, f, volume, at, decay, attack=0.006):
    return {
        "_oscillator": osc,
        "_frequencyStart": f,
        "_volume": volume,
        "_envelope": {"_attack": attack, "_decay": decay, "_sustain": 0, "_release": 0.005},
        "_startOffset": round(at, 4),
    }


def main():
    rng = random.Random(7)
    layers = []
    bar_index = 0
    for p, phrase in enumerate(PHRASES):
        for b, chord in enumerate(phrase):
            start = bar_index * BAR
            tones = CHORDS[chord]
            root = tones[0]
            last_bar = bar_index == 4 * len(PHRASES) - 1
            # Bass: root and fifth on the beats; the second half walks root–third–fifth–third.
            figure = [0, 2, 0, 2] if p < 2 else [0, 1, 2, 1]
            for beat, degree in enumerate(figure):
                if last_bar and beat == 3:
                    break
                layers.append(pluck("Sine", hz(tones[degree], 2), 0.3, start + beat * BEAT, 0.45, 0.01))
            # Pad: the chord, soft, once a bar (short in the last bar, so the loop joins clean).
            for t in tones:
                layers.append(pluck("Sine", hz(t, 4), 0.05, start, 0.9 if last_bar else 1.6, 0.05))
            # Lead: chord tones up high, a step now and then, in the phrase's rhythm.
            rhythm = RHYTHMS[p]
            pick = rng.randrange(3)
            for eighth, on in enumerate(rhythm):
                if not on or (last_bar and eighth > 4):
                    continue
                pick = (pick + rng.choice([-1, 1, 1, 2])) % 3
                note = tones[pick]
                octave = 5 if NOTE[note] < NOTE["F"] else 4
                at = start + eighth * BEAT / 2
                layers.append(pluck("Triangle", hz(note, octave), 0.16, at, 0.28))
                if eighth == 0:
                    layers.append(pluck("Sine", hz(note, octave + 1), 0.04, at, 0.15))
            bar_index += 1
    recipe = {
        "type": "SoundRecipe",
        "_duration": bar_index * BAR,
        "_masterGain": 0.9,
        "_layers": layers,
    }
    with open("assets/audio/Music.asset.json", "w") as f:
        f.write("{\n")
        f.write('  "type": "SoundRecipe",\n')
        f.write(f'  "_duration": {recipe["_duration"]},\n')
        f.write(f'  "_masterGain": {recipe["_masterGain"]},\n')
        f.write('  "_layers": [\n')
        f.write(",\n".join("    " + json.dumps(l) for l in layers))
        f.write("\n  ]\n}\n")
    print(f"{len(layers)} layers, {recipe['_duration']} s")


if __name__ == "__main__":
    main()
