#!/usr/bin/env python3
"""Writes the whole-campaign replay from each level's recorded solution.

Every level's solution starts from a fresh install at its level and ends by tapping the complete
panel's "next" button; the campaign plays them one after the other in build order. The next scene
loads at the end of the frame that tap's release is seen in (the last release of a pointer button or
finger), so whatever a solution holds after that (a written solution's wait, a recording's pointer moves and the next level's first frames
until the window was closed) is cut, except after the last level, where the wrap to the first level
is watched, after the ending screen's CONTINUE.

Solutions may be written by hand (version 1, 1080x1920 at a fixed frame time) or recorded with
`clearway --record` (version 2, any window size; `--fixed-step` for a fixed frame time). When every
solution is version 1 the campaign is written as version 1, exactly as the solutions' own lines;
otherwise as version 2, each solution keeping its own screen size and frame times.

    tools/compose-campaign.py [--assets assets] [--replays tests/replays] [--out FILE]
"""
import argparse, json, os, sys

HEADLESS_SCREEN = [1080, 1920]
DEFAULT_FRAME_TIME = 1.0 / 60.0
# Held state: a frame that leaves one out keeps the previous frame's value.
HELD = ('pointer', 'buttons', 'touches', 'keys', 'frameTime', 'screen')
# What went down or up since the previous frame: belongs to its own frame only.
EDGES = ('pressed', 'released', 'keysPressed', 'keysReleased')
V1_FIELDS = {'pointer', 'buttons', 'touches', 'keys', 'repeat'}
V2_FIELDS = V1_FIELDS | {'frameTime', 'screen'} | set(EDGES)


# After the last level: the ending screen's wait, a tap on its CONTINUE (in 1080x1920 pixels), then
# the wrap to the first level, watched.
ENDING_TAIL = [{'repeat': 150}, {'pointer': [540, 500]}, {'buttons': 1, 'repeat': 3}, {'buttons': 0},
               {'repeat': 120}]


def ending_tail_on(last):
    """The ending's frames spelled out on the last level's screen and frame time (the tap placed at
    the same share of the screen)."""
    frames = frames_of({'version': 1, 'frames': ENDING_TAIL}, 'the ending')
    sx = last['screen'][0] / HEADLESS_SCREEN[0]
    sy = last['screen'][1] / HEADLESS_SCREEN[1]
    out = []
    for f in frames:
        f = dict(f, frameTime=last['frameTime'], screen=last['screen'])
        f['pointer'] = [round(f['pointer'][0] * sx), round(f['pointer'][1] * sy)]
        out.append(f)
    return out


class Bad(Exception):
    pass


def frames_of(replay, path):
    """Every frame of a replay, spelled out: its held state and its own presses and releases."""
    version = replay.get('version')
    if version not in (1, 2):
        raise Bad('version %r: this tool joins versions 1 and 2' % version)
    if not isinstance(replay.get('frames'), list):
        raise Bad('no "frames" list')
    allowed = V1_FIELDS if version == 1 else V2_FIELDS
    state = {'pointer': [0, 0], 'buttons': 0, 'touches': [], 'keys': [],
             'frameTime': replay.get('frameTime', DEFAULT_FRAME_TIME),
             'screen': replay.get('screen', HEADLESS_SCREEN if version == 1 else None)}
    if state['screen'] is None:
        raise Bad('a version 2 replay needs its "screen"')
    out = []
    for i, entry in enumerate(replay['frames']):
        if not isinstance(entry, dict):
            raise Bad('/frames/%d: a frame is an object' % i)
        unknown = set(entry) - allowed
        if unknown:
            raise Bad('/frames/%d: unknown field %s in a version %d replay' % (i, sorted(unknown)[0], version))
        for key in HELD:
            if key in entry:
                state[key] = entry[key]
        frame = dict(state)
        for key in EDGES:
            if entry.get(key):
                frame[key] = entry[key]
        repeat = entry.get('repeat', 1)
        if not isinstance(repeat, int) or repeat < 1:
            raise Bad('/frames/%d/repeat: a whole number of 1 or more' % i)
        out += [frame] * repeat
    return out


def holds_pointer(frame):
    return frame['buttons'] or frame['touches']


def cut_after_last_release(frames, path):
    """The frames up to the one the last tap's release is seen in (the "next" tap's). The game is
    played by pointer and finger, so keys pressed after it go with the rest."""
    last = max((i for i, f in enumerate(frames) if holds_pointer(f) or 'pressed' in f or 'released' in f),
               default=-1)
    if last < 0:
        raise Bad('no tap at all: a solution ends by tapping the complete panel\'s "next"')
    # A release between two frames is seen in its own frame; a held one, in the frame after.
    end = last + 1 if holds_pointer(frames[last]) else last
    if end >= len(frames):
        raise Bad('the last tap is still held at the end: end the solution by releasing "next"')
    return frames[:end + 1]


def cut_version1(body, path):
    """A written solution's own lines, its closing wait cut to the frame the load happens in."""
    last = body[-1]
    # The wait may restate the released pointer (a recorder that writes every field does).
    if 'repeat' not in last or last.get('buttons', 0) != 0 or set(last) - {'repeat', 'buttons', 'pointer'}:
        raise Bad('the solution should end with a plain wait after the "next" tap')
    held = {k: v for k, v in last.items() if k != 'repeat'}
    return body[:-1] + ([held] if held else [])


def write_version2(frames):
    """Version 2 text: fields only where they changed, equal frames merged."""
    first = frames[0]
    # Before the first frame the reader holds nothing but the header's frame time and screen.
    previous = {'pointer': [0, 0], 'buttons': 0, 'touches': [], 'keys': [],
                'frameTime': first['frameTime'], 'screen': first['screen']}
    lines, run = [], None
    for frame in frames:
        entry = {k: frame[k] for k in HELD if frame[k] != previous[k]}
        entry.update({k: frame[k] for k in EDGES if k in frame})
        previous = frame
        # A repeat repeats a frame's presses too: only a frame without any is repeated.
        if run is not None and entry == {} and not any(k in run[0] for k in EDGES):
            run[1] += 1
            continue
        run = [entry, 1]
        lines.append(run)
    text = '{"version": 2, "frameTime": %s, "screen": %s, "frames": [\n' % (
        json.dumps(first['frameTime']), json.dumps(first['screen']))
    out = []
    for entry, count in lines:
        if count > 1:
            entry = dict(entry, repeat=count)
        out.append('  ' + json.dumps(entry))
    return text + ',\n'.join(out) + '\n]}\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--assets', default='assets')
    ap.add_argument('--replays', default='tests/replays')
    ap.add_argument('--out', default=None)
    args = ap.parse_args()
    build = json.load(open(os.path.join(args.assets, 'build.json')))
    levels = [os.path.basename(s).split('.')[0] for s in build['scenes'] if 'Level' in os.path.basename(s)]
    replays = []
    for scene in levels:
        path = os.path.join(args.replays, 'level%s-solution.replay.json' % scene[len('Level'):])
        try:
            replay = json.load(open(path))
        except (OSError, ValueError) as e:
            sys.exit('%s: %s' % (path, e))
        if not isinstance(replay, dict):
            sys.exit('%s: not a replay (a JSON object with "version" and "frames")' % path)
        replays.append((path, replay))
    frame_times = {r.get('frameTime', DEFAULT_FRAME_TIME) for _, r in replays}
    all_version1 = all(r.get('version') == 1 for _, r in replays) and len(frame_times) == 1
    joined = []
    for n, (path, replay) in enumerate(replays):
        last_level = n + 1 == len(replays)
        try:
            if all_version1:
                frames_of(replay, path)  # refuses what the game would refuse
                body = replay['frames']
                if not body:
                    raise Bad('no frames')
                joined += cut_version1(body, path) + (ENDING_TAIL if last_level else [])
            else:
                frames = cut_after_last_release(frames_of(replay, path), path)
                joined += frames + (ending_tail_on(frames[-1]) if last_level else [])
        except Bad as e:
            sys.exit('%s: %s' % (path, e))
    out = args.out or os.path.join(args.replays, 'campaign-solution.replay.json')
    if all_version1:
        text = '{"version": 1, "frameTime": %s, "frames": [\n' % json.dumps(frame_times.pop())
        text += ',\n'.join('  ' + json.dumps(fr) for fr in joined) + '\n]}\n'
        count = sum(fr.get('repeat', 1) for fr in joined)
    else:
        text = write_version2(joined)
        count = len(joined)
    with open(out, 'w') as f:
        f.write(text)
    print('%s: %d levels, %d frames (version %d)' % (out, len(levels), count, 1 if all_version1 else 2))


if __name__ == '__main__':
    main()
