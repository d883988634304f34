# Draws the HUD's small pictures (coin, pointing hand) as PNGs from simple shapes.
import zlib, struct, math, sys

def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(px[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                          + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def render(w, h, shade, ss=4):
    px = []
    for y in range(h):
        for x in range(w):
            acc = [0.0] * 4
            for sy in range(ss):
                for sx in range(ss):
                    u = (x + (sx + 0.5) / ss) / w
                    v = (y + (sy + 0.5) / ss) / h  # top to bottom in the file
                    c = shade(u, v)
                    for i in range(3): acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            a = acc[3] / (ss * ss)
            col = [acc[i] / acc[3] if acc[3] > 0 else 0 for i in range(3)]
            px += [int(max(0, min(1, col[0])) * 255), int(max(0, min(1, col[1])) * 255),
                   int(max(0, min(1, col[2])) * 255), int(a * 255)]
    return px

def coin(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.47: return (0, 0, 0, 0)
    if d > 0.40: return (0.80, 0.55, 0.08, 1)
    if d > 0.36: return (1.0, 0.85, 0.25, 1)
    # a raised star-less face with a soft highlight towards the top left
    hl = max(0.0, 1.0 - math.hypot(u - 0.40, v - 0.38) / 0.3)
    return (0.98 + 0.02 * hl, 0.76 + 0.2 * hl, 0.12 + 0.5 * hl, 1)

def capsule(u, v, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(u - (ax + t * dx), v - (ay + t * dy)) - r

def rbox(u, v, cx, cy, hw, hh, r):
    qx, qy = abs(u - cx) - hw + r, abs(v - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

def hand(u, v):
    # A hand pointing up: index finger up, three fingers curled over the palm, thumb at the side.
    d = min(capsule(u, v, 0.42, 0.12, 0.42, 0.52, 0.085),   # index finger
            rbox(u, v, 0.52, 0.70, 0.20, 0.20, 0.09),        # palm
            capsule(u, v, 0.56, 0.50, 0.56, 0.56, 0.07),     # middle knuckle
            capsule(u, v, 0.68, 0.53, 0.68, 0.59, 0.065),    # ring knuckle
            capsule(u, v, 0.78, 0.58, 0.78, 0.64, 0.055),    # little knuckle
            capsule(u, v, 0.30, 0.72, 0.22, 0.58, 0.06))     # thumb
    cuff = rbox(u, v, 0.53, 0.93, 0.17, 0.06, 0.02)
    if cuff < 0: return (0.2, 0.45, 0.9, 1) if cuff < -0.018 else (0.05, 0.1, 0.25, 1)
    if d < -0.02: return (1.0, 0.86, 0.72, 1)
    if d < 0.0: return (0.25, 0.15, 0.1, 1)
    if d < 0.02: return (0.25, 0.15, 0.1, 0.5 * (1 - d / 0.02))
    return (0, 0, 0, 0)

def disc(u, v):
    # A flat round plate for the level map's nodes and road, white so that the Image colour tints it.
    d = math.hypot(u - 0.5, v - 0.5)
    return (1, 1, 1, 1) if d <= 0.48 else (0, 0, 0, 0)

def ring(u, v):
    # The glow round the level the campaign is at.
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.49 or d < 0.38: return (0, 0, 0, 0)
    return (1, 1, 1, 1 - abs(d - 0.435) / 0.055)

def lock(u, v):
    # A padlock for a level not open yet: a shackle over a body with a keyhole.
    body = rbox(u, v, 0.5, 0.66, 0.3, 0.24, 0.06)
    keyhole = min(math.hypot(u - 0.5, v - 0.62) - 0.06, rbox(u, v, 0.5, 0.72, 0.025, 0.08, 0.0))
    shackle = abs(math.hypot(u - 0.5, v - 0.34) - 0.17) - 0.05
    if body < 0:
        if keyhole < 0: return (0.2, 0.2, 0.24, 1)
        return (0.95, 0.95, 0.97, 1) if body < -0.03 else (0.25, 0.25, 0.3, 1)
    if shackle < 0 and v < 0.44: return (0.85, 0.86, 0.9, 1) if shackle < -0.015 else (0.25, 0.25, 0.3, 1)
    return (0, 0, 0, 0)

def wheel(u, v):
    # A steering wheel seen from the driver's seat: rim, hub, three spokes and a red mark at the
    # top, so that a turn of the flat wheel reads at a glance.
    x, y = u - 0.5, 0.5 - v
    d = math.hypot(x, y)
    a = math.atan2(y, x)
    if d > 0.48: return (0, 0, 0, 0)
    if d > 0.36:
        if abs(a - math.pi / 2) < 0.16: return (0.92, 0.22, 0.18, 1)
        return (0.16, 0.16, 0.19, 1) if d > 0.465 or d < 0.375 else (0.28, 0.28, 0.32, 1)
    if d < 0.11: return (0.16, 0.16, 0.19, 1) if d > 0.095 else (0.55, 0.56, 0.6, 1)
    for spoke in (-math.pi / 2, math.pi / 6, math.pi * 5 / 6):
        along = x * math.cos(spoke) + y * math.sin(spoke)
        across = -x * math.sin(spoke) + y * math.cos(spoke)
        if along > 0 and abs(across) < 0.045: return (0.38, 0.38, 0.42, 1)
    return (0, 0, 0, 0)

def panel(u, v):
    # A rounded plate, white so that the Image colour tints it, with a darker edge.
    d = rbox(u, v, 0.5, 0.5, 0.48, 0.48, 0.16)
    if d > 0.0: return (0, 0, 0, 0)
    return (0.75, 0.75, 0.78, 1) if d > -0.03 else (1, 1, 1, 1)

def cap(u, v):
    # A round button cap, lit from the top left, white so that the Image colour tints it.
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.48: return (0, 0, 0, 0)
    if d > 0.43: return (0.62, 0.62, 0.62, 1)
    hl = max(0.0, 1.0 - math.hypot(u - 0.40, v - 0.36) / 0.32)
    g = 0.85 + 0.15 * hl
    return (g, g, g, 1)

def knob(u, v):
    # The lever's round grip with three ridges across the way it slides.
    d = math.hypot(u - 0.5, v - 0.5)
    if d > 0.48: return (0, 0, 0, 0)
    if d > 0.43: return (0.62, 0.62, 0.62, 1)
    for x in (0.38, 0.5, 0.62):
        if abs(u - x) < 0.025 and abs(v - 0.5) < 0.22: return (0.55, 0.55, 0.55, 1)
    return (1, 1, 1, 1)

def star(u, v):
    # A five-pointed star, white so that the complete panel tints it (gold earned, slate not yet),
    # with a soft dark rim that keeps it readable on any sky.
    x, y = u - 0.5, 0.53 - v
    a = math.atan2(y, x) - math.pi / 2
    r = math.hypot(x, y)
    k = 2 * math.pi / 5
    a = ((a + k / 2) % k) - k / 2
    outer, inner = 0.47, 0.2
    # distance to the edge between an outer point (angle 0) and an inner corner (angle k/2)
    px, py = r * math.cos(a), r * abs(math.sin(a))
    ax, ay = outer, 0.0
    bx, by = inner * math.cos(k / 2), inner * math.sin(k / 2)
    ex, ey = bx - ax, by - ay
    side = (px - ax) * ey - (py - ay) * ex
    d = side / math.hypot(ex, ey)
    if d > 0.025: return (0, 0, 0, 0)
    if d > 0.0: return (0.1, 0.1, 0.15, 0.8 * (1 - d / 0.025))
    shade = 1.0 - 0.15 * max(0.0, min(1.0, (y + 0.3) / 0.8))
    return (shade, shade, shade, 1)

out = sys.argv[1]
png(out + '/Coin.png', 64, 64, render(64, 64, coin))
png(out + '/Hand.png', 128, 128, render(128, 128, hand, 3))
png(out + '/Disc.png', 128, 128, render(128, 128, disc, 3))
png(out + '/Ring.png', 128, 128, render(128, 128, ring, 3))
png(out + '/Lock.png', 96, 96, render(96, 96, lock, 3))
png(out + '/Wheel.png', 192, 192, render(192, 192, wheel, 3))
png(out + '/Panel.png', 128, 128, render(128, 128, panel, 3))
png(out + '/ButtonCap.png', 128, 128, render(128, 128, cap, 3))
png(out + '/LeverKnob.png', 128, 128, render(128, 128, knob, 3))
png(out + '/Star.png', 128, 128, render(128, 128, star, 3))
