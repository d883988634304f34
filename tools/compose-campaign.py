#!/usr/bin/env python3
"""Writes the whole-campaign replay from each level's recorded solution.

Every level's solution starts from a fresh install at its level and ends by tapping the complete
panel's "next" button and waiting; the campaign plays them one after the other in build order, so
the waits at the end of each (the next scene loads during the first frame of the next solution)
are cut to one frame, except after the last level, where the wrap to the first level is watched.

    tools/compose-campaign.py [--assets assets] [--replays tests/replays] [--out FILE]
"""
import argparse, json, os, sys

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--assets', default='assets')
    ap.add_argument('--replays', default='tests/replays')
    ap.add_argument('--out', default=None)
    args = ap.parse_args()
    build = json.load(open(os.path.join(args.assets, 'build.json')))
    levels = [os.path.basename(s).split('.')[0] for s in build['scenes'] if 'Level' in os.path.basename(s)]
    frames = []
    for n, scene in enumerate(levels):
        name = 'level%s-solution.replay.json' % scene[len('Level'):]
        path = os.path.join(args.replays, name)
        try:
            replay = json.load(open(path))
        except (OSError, ValueError) as e:
            sys.exit('%s: %s' % (path, e))
        if replay.get('version') != 1:
            sys.exit('%s: only version-1 replays (fixed frame time) join into the campaign' % path)
        body = replay['frames']
        last = body[-1]
        # The wait may restate the released pointer (a recorder that writes every field does).
        if 'repeat' not in last or last.get('buttons', 0) != 0 or set(last) - {'repeat', 'buttons', 'pointer'}:
            sys.exit('%s: the solution should end with a plain wait after the "next" tap' % path)
        held = {k: v for k, v in last.items() if k != 'repeat'}
        frames += body[:-1] + ([held] if held else []) + ([] if n + 1 < len(levels) else [{'repeat': 120}])
    out = args.out or os.path.join(args.replays, 'campaign-solution.replay.json')
    with open(out, 'w') as f:
        f.write('{"version": 1, "frameTime": 0.016666666666666666, "frames": [\n')
        f.write(',\n'.join('  ' + json.dumps(fr) for fr in frames))
        f.write('\n]}\n')
    print('%s: %d levels, %d frames' % (out, len(levels), sum(fr.get('repeat', 1) for fr in frames)))

if __name__ == '__main__':
    main()
