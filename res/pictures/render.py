#!/usr/bin/env python3
"""Renders the pictures that setup.exe embeds as resources into the folder given as argv[1].

Every picture comes at each display scale the program ships (100, 125, 150 and 200 %): the
100 % file keeps its plain name, the others carry the scale (error_sign_125.bmp). A scaled
picture is the 100 % one's size with each dimension scaled as the GUI layer scales a length
(src/platform/gui_scaling.cpp ScaleLength), and is drawn anew at that size: text in Tahoma at the
scaled pixel height, positions scaled, shapes from their outlines. The icon holds one entry per
size the shell asks for.

Text is drawn with Pillow through libraqm (bidi, Arabic joining and contextual forms), so the
Persian words are pixels that show correctly on a system without Persian support. Every file
is written by this script byte for byte (no timestamps), so a re-run gives the same files.
"""
import io
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont, features

TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"
TAHOMA_BOLD = "/usr/share/wine/fonts/tahomabd.ttf"

BTNFACE = (240, 240, 240)  # COLOR_BTNFACE of current Windows: the dialogs' ground
INK = (0, 0, 0)  # COLOR_WINDOWTEXT

MESSAGE_FA = (
    "امکانات فارسی ویندوز (زبان\u200cهای راست به چپ) نصب نشده است. "
    "پس از خروج، روش نصب آن نمایش داده خواهد شد."
)
MESSAGE_EN = (
    "Persian extentions of windows (Right-to-left languages) is not installed. "
    "Press Exit to see installation instructions."
)
EXIT_FACE = "Exit / خروج"  # "Exit" and its Persian word

# The display scales, in percent, that every picture is rendered at; their order is the order
# of the resource ids (res/resource_ids.h: base id + 1000 * the scale's index).
SCALES = (100, 125, 150, 200)
DESIGN_DPI = 96
# The icon's entries: the sizes the shell shows at 100 to 200 % (small icons 16 to 32, large
# ones 32 to 64, jumbo 256), each with the detail that still reads at that size.
ICON_SIZES = ((16, 0), (20, 0), (24, 1), (32, 1), (40, 2), (48, 2), (64, 2), (256, 2))
PNG_ICON_SIZE = 256  # entries this large are stored PNG-compressed


def scaled(length, scale):
    """A 100 % length in pixels at `scale` percent: rounded to the nearest pixel, halves away
    from zero, as ScaleLength (src/platform/gui_scaling.cpp) does at dpi = 96 * scale / 100."""
    dpi = DESIGN_DPI * scale // 100
    product = length * dpi
    half = DESIGN_DPI // 2
    return (product + half) // DESIGN_DPI if product >= 0 else -((-product + half) // DESIGN_DPI)


def scaled_name(name, scale):
    """persian_support_message.bmp at 125 % is persian_support_message_125.bmp."""
    if scale == 100:
        return name
    stem, ext = os.path.splitext(name)
    return "%s_%d%s" % (stem, scale, ext)


def fail(message):
    sys.stderr.write("render: " + message + "\n")
    sys.exit(1)


def font(path, size, layout=ImageFont.Layout.RAQM):
    if not os.path.isfile(path):
        fail("font not found: " + path)
    return ImageFont.truetype(path, size, layout_engine=layout)


def check_glyphs(fnt, text):
    """Fails when a character of text would be drawn with the font's missing-glyph box."""
    def drawn(ch):
        img = Image.new("L", (4 * fnt.size, 4 * fnt.size), 0)
        ImageDraw.Draw(img).text((fnt.size, fnt.size), ch, font=fnt, fill=255)
        return img.tobytes()

    missing = drawn("\U000F0000")  # private use: in none of these fonts
    for ch in sorted(set(text)):
        if ch.isspace() or ch == "\u200c":
            continue
        if drawn(ch) == missing or not any(drawn(ch)):
            fail("font %s has no glyph for U+%04X" % (fnt.path, ord(ch)))


# ---------------------------------------------------------------------------------------------
# BMP and ICO writers (Pillow writes neither 4-bit nor alpha-bitfield BMPs).

PELS_PER_METRE = 3780  # 96 dpi


def bmp_file(dib_header, palette, pixels):
    offset = 14 + len(dib_header) + len(palette)
    size = offset + len(pixels)
    return struct.pack("<2sIHHI", b"BM", size, 0, 0, offset) + dib_header + palette + pixels


def write_bmp4(path, img, palette):
    """img: mode "P" with indices below 16; palette: 16 (r, g, b). Bottom-up, BI_RGB."""
    if len(palette) != 16:
        fail("a 4-bit picture needs 16 colours")
    w, h = img.size
    stride = ((w * 4 + 31) // 32) * 4
    data = img.tobytes()
    rows = []
    for y in range(h - 1, -1, -1):
        row = data[y * w:(y + 1) * w]
        packed = bytearray()
        for x in range(0, w, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < w else 0
            packed.append((hi << 4) | lo)
        packed.extend(b"\0" * (stride - len(packed)))
        rows.append(bytes(packed))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(pixels),
                         PELS_PER_METRE, PELS_PER_METRE, 16, 16)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    with open(path, "wb") as out:
        out.write(bmp_file(header, pal, pixels))


def write_bmp32(path, img):
    """img: mode "RGBA". Bottom-up BITMAPV5HEADER, BI_BITFIELDS with an alpha mask, sRGB,
    straight (not premultiplied) alpha."""
    w, h = img.size
    rgba = img.tobytes()
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b, a = rgba[(y * w + x) * 4:(y * w + x) * 4 + 4]
            row += bytes((b, g, r, a)) if a else b"\0\0\0\0"
        rows.append(bytes(row))
    pixels = b"".join(rows)
    bi_bitfields = 3
    lcs_srgb = 0x73524742
    lcs_gm_images = 4
    header = struct.pack("<IiiHHIIiiII", 124, w, h, 1, 32, bi_bitfields, len(pixels),
                         PELS_PER_METRE, PELS_PER_METRE, 0, 0)
    header += struct.pack("<IIIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, lcs_srgb)
    header += b"\0" * 36 + struct.pack("<III", 0, 0, 0)  # endpoints, gamma (unused for sRGB)
    header += struct.pack("<IIII", lcs_gm_images, 0, 0, 0)
    if len(header) != 124:
        fail("BITMAPV5HEADER size")
    with open(path, "wb") as out:
        out.write(bmp_file(header, b"", pixels))


def png_bytes(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def write_ico(path, images):
    """images: mode "RGBA" squares. An entry of PNG_ICON_SIZE or more is stored as PNG, each
    smaller one as a 32-bit DIB with its AND mask."""
    entries = []
    blobs = []
    for img in images:
        w, h = img.size
        if w >= PNG_ICON_SIZE:
            blobs.append(png_bytes(img))
            entries.append((w, h))
            continue
        rgba = img.tobytes()
        xor = bytearray()
        mask = bytearray()
        mask_stride = ((w + 31) // 32) * 4
        for y in range(h - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(w):
                r, g, b, a = rgba[(y * w + x) * 4:(y * w + x) * 4 + 4]
                xor += bytes((b, g, r, a)) if a else b"\0\0\0\0"
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask),
                             0, 0, 0, 0)
        blob = header + bytes(xor) + bytes(mask)
        blobs.append(blob)
        entries.append((w, h))
    offset = 6 + 16 * len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    for (w, h), blob in zip(entries, blobs):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(bytes(out))


def write_png(path, img):
    img.save(path, format="PNG", optimize=True)


# ---------------------------------------------------------------------------------------------
# Text pictures: drawn as coverage (0 ground .. 255 ink), then put on a 16-step ramp from the
# ground colour to the ink colour, so the anti-aliased edges keep their shades in 16 colours.

def ramp(ground, ink):
    return [tuple(round(g + (k - g) * i / 15) for g, k in zip(ground, ink)) for i in range(16)]


def coverage_to_indices(cov):
    return cov.point(lambda v: (v * 15 + 127) // 255).convert("P")


def wrap(fnt, text, width, **layout):
    lines = []
    line = ""
    for word in text.split(" "):
        candidate = word if not line else line + " " + word
        if not line or fnt.getlength(candidate, **layout) <= width:
            line = candidate
        else:
            lines.append(line)
            line = word
    lines.append(line)
    for ln in lines:
        if fnt.getlength(ln, **layout) > width:
            fail("a word is wider than the picture: " + ln)
    return lines


def centred_vertically(cov, height):
    """Moves the ink of a coverage image drawn on a taller canvas to the middle of height."""
    box = cov.getbbox()
    ink = box[3] - box[1]
    if ink > height:
        fail("the text is %d px high, more than %d" % (ink, height))
    out = Image.new("L", (cov.width, height), 0)
    out.paste(cov.crop((0, box[1], cov.width, box[3])), (0, (height - ink) // 2))
    return out


def render_support_message(path, scale):
    def s(length):
        return scaled(length, scale)

    w, h = s(310), s(70)
    margin = s(2)
    # Persian through libraqm (shaping). English with Tahoma's own whole-pixel advances, which
    # space its small hinted letters evenly as the system sets them; at a size where those
    # advances, wider than the outlines' own, would push the paragraph onto a third line, with
    # the outlines' fractional advances.
    fa_font = font(TAHOMA, s(11))
    check_glyphs(fa_font, MESSAGE_FA)
    rtl = {"direction": "rtl", "language": "fa"}
    fa_lines = wrap(fa_font, MESSAGE_FA, w - 2 * margin, **rtl)
    for layout in (ImageFont.Layout.BASIC, ImageFont.Layout.RAQM):
        en_font = font(TAHOMA, s(11), layout)
        en_lines = wrap(en_font, MESSAGE_EN, w - 2 * margin)
        if len(en_lines) == 2:
            break
    check_glyphs(en_font, MESSAGE_EN)
    if len(fa_lines) + len(en_lines) != 4:
        fail("the message takes %d lines, not 4" % (len(fa_lines) + len(en_lines)))
    cov = Image.new("L", (w, 2 * h), 0)
    d = ImageDraw.Draw(cov)
    # Baselines at 100 %: Persian lines 15 px apart (dots and descenders below), a paragraph
    # gap, then the English lines 14 px apart.
    baseline = 20
    for ln in fa_lines:
        d.text((w - margin, s(baseline)), ln, font=fa_font, fill=255, anchor="rs", **rtl)
        baseline += 15
    baseline += 5
    for ln in en_lines:
        d.text((margin, s(baseline)), ln, font=en_font, fill=255, anchor="ls")
        baseline += 14
    write_bmp4(path, coverage_to_indices(centred_vertically(cov, h)), ramp(BTNFACE, INK))


def ink_box(fnt, text, **layout):
    """The box of the pixels that text covers, relative to its baseline origin."""
    pad = 4 * fnt.size
    scratch = Image.new("L", (2 * pad + round(fnt.getlength(text, **layout)), 2 * pad), 0)
    ImageDraw.Draw(scratch).text((pad, pad), text, font=fnt, fill=255, anchor="ls", **layout)
    box = scratch.getbbox()
    return (box[0] - pad, box[1] - pad, box[2] - pad, box[3] - pad)


def render_exit_face(path, scale):
    def s(length):
        return scaled(length, scale)

    w, h = s(55), s(13)
    gap = s(3)  # px of ground between "Exit", "/" and the Persian word
    latin, persian = EXIT_FACE.split(" / ")
    en_font = font(TAHOMA, s(11), ImageFont.Layout.BASIC)
    fa_font = font(TAHOMA, s(11))
    check_glyphs(en_font, latin + "/")
    check_glyphs(fa_font, persian)
    rtl = {"direction": "rtl", "language": "fa"}
    pieces = [(en_font, latin, {}), (en_font, "/", {}), (fa_font, persian, rtl)]
    boxes = [ink_box(f, t, **k) for f, t, k in pieces]
    width = sum(b[2] - b[0] for b in boxes) + gap * (len(pieces) - 1)
    if width > w:
        fail("the exit button face is too narrow")
    cov = Image.new("L", (w, 2 * h), 0)
    d = ImageDraw.Draw(cov)
    x = (w - width) // 2
    for (f, t, k), b in zip(pieces, boxes):
        d.text((x - b[0], s(16)), t, font=f, fill=255, anchor="ls", **k)
        x += b[2] - b[0] + gap
    write_bmp4(path, coverage_to_indices(centred_vertically(cov, h)), ramp(BTNFACE, INK))


# ---------------------------------------------------------------------------------------------
# Drawn pictures: drawn large, then reduced with premultiplied alpha for smooth edges.

def reduce(img, size):
    return img.convert("RGBa").resize(size, Image.Resampling.BOX).convert("RGBA")


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def disc_gradient(size, centre, radius, top, bottom, rim=None, rim_width=0):
    """An RGBA layer of a disc shading vertically from top to bottom colour."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    cx, cy = centre
    shade = Image.new("RGBA", (1, 256))
    for i in range(256):
        shade.putpixel((0, i), lerp(top, bottom, i / 255) + (255,))
    box = (round(cx - radius), round(cy - radius), round(cx + radius), round(cy + radius))
    span = (box[2] - box[0], box[3] - box[1])
    shade = shade.resize(span, Image.Resampling.BILINEAR)
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).ellipse(box, fill=255)
    layer.paste(shade, box[:2])
    layer.putalpha(mask)
    if rim:
        ring = Image.new("L", size, 0)
        rd = ImageDraw.Draw(ring)
        rd.ellipse(box, fill=255)
        inner = (box[0] + rim_width, box[1] + rim_width, box[2] - rim_width, box[3] - rim_width)
        rd.ellipse(inner, fill=0)
        layer.paste(Image.new("RGBA", size, rim + (255,)), (0, 0), ring)
    return layer


def render_error_sign(path, scale):
    size = scaled(48, scale)
    s = size // 3  # 16 times the picture's size, in units of its 48 px design
    n = 48 * s
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    c = n / 2
    r = 23 * s
    img.alpha_composite(disc_gradient((n, n), (c, c), r, (236, 72, 64), (176, 20, 20),
                                      rim=(140, 16, 16), rim_width=s))
    # The white cross: two bars with round ends.
    d = ImageDraw.Draw(img)
    arm = 9.5 * s
    thick = 5.5 * s
    for sign in (1, -1):
        p0 = (c - arm, c - sign * arm)
        p1 = (c + arm, c + sign * arm)
        d.line([p0, p1], fill=(255, 255, 255, 255), width=round(thick))
        for px, py in (p0, p1):
            d.ellipse((px - thick / 2, py - thick / 2, px + thick / 2, py + thick / 2),
                      fill=(255, 255, 255, 255))
    write_bmp32(path, reduce(img, (size, size)))


# The book, in units of the badge's radius with (0, 0) at its centre, y downwards.

def bezier(p0, p1, p2, steps=48):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        pts.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                    u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))
    return pts


def page(side, top, bottom, width, lift):
    """One page: spine at x = 0, outer edge at x = side * width; top/bottom: y at the spine."""
    ox = side * width
    upper = bezier((0, top), (side * width * 0.45, top - lift * 1.6), (ox, top - lift))
    lower = bezier((ox, bottom - lift), (side * width * 0.45, bottom - lift * 1.6), (0, bottom))
    return upper + lower


def eroded(mask, reach):
    """The mask shrunk by `reach` px on every side: the minimum over a square of 2 * reach + 1,
    as repeated 3 x 3 minima (the same pixels as one large minimum filter, in linear time)."""
    for _ in range(reach):
        mask = mask.filter(ImageFilter.MinFilter(3))
    return mask


def draw_badge(size, centre, radius, detail):
    """The badge: a blue disc, an open book on it, and a K rising from the book's spine.
    detail 0: disc and book only (16 px); 1: with the K; 2: with page lines too."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    cx, cy = centre

    def pt(p):
        return (cx + p[0] * radius, cy + p[1] * radius)

    def poly(points):
        return [pt(p) for p in points]

    img.alpha_composite(disc_gradient(size, centre, radius, (86, 146, 214), (28, 74, 140),
                                      rim=(22, 58, 112), rim_width=max(1, round(radius * 0.035))))
    d = ImageDraw.Draw(img)
    # Cover, a little larger than the pages and showing below them.
    for side in (-1, 1):
        d.polygon(poly(page(side, 0.02, 0.66, 0.80, 0.16)), fill=(16, 40, 82, 255))
    # Pages: white, shaded towards the spine.
    for side in (-1, 1):
        d.polygon(poly(page(side, -0.06, 0.56, 0.74, 0.16)), fill=(247, 249, 252, 255))
        d.polygon(poly(page(side, -0.06, 0.56, 0.14, 0.02)), fill=(214, 224, 238, 255))
    if detail >= 2:
        line_w = max(1, round(radius * 0.035))
        for side in (-1, 1):
            for k in range(3):
                top = 0.12 + k * 0.13
                pts = bezier((side * 0.20, top - 0.005), (side * 0.45, top - 0.09),
                             (side * 0.62, top - 0.11))
                d.line(poly(pts), fill=(150, 174, 206, 255), width=line_w, joint="curve")
    d.line([pt((0, -0.06)), pt((0, 0.56))], fill=(150, 170, 200, 255),
           width=max(1, round(radius * 0.03)))
    if detail >= 1:
        # The K, standing on the pages: a stem and two arms, white with a navy outline.
        stem_w = 0.17
        k_top, k_foot = -0.74, -0.10
        shapes = [
            [(-0.30, k_top), (-0.30 + stem_w, k_top), (-0.30 + stem_w, k_foot), (-0.30, k_foot)],
            [(-0.16, -0.38), (0.22, k_top), (0.44, k_top), (-0.04, -0.26), (-0.16, -0.26)],
            [(-0.11, -0.36), (0.02, -0.44), (0.44, k_foot), (0.22, k_foot)],
        ]
        outline = max(1, round(radius * 0.05))
        for shape in shapes:
            d.polygon(poly(shape), fill=(16, 40, 82, 255), outline=(16, 40, 82, 255),
                      width=outline)
        inset = Image.new("L", size, 0)
        di = ImageDraw.Draw(inset)
        for shape in shapes:
            di.polygon(poly(shape), fill=255)
        inset = eroded(inset, outline // 2)
        img.paste(Image.new("RGBA", size, (255, 255, 255, 255)), (0, 0), inset)
    return img


def soft_shadow(img, offset, blur, opacity):
    alpha = img.getchannel("A").point(lambda v: v * opacity // 255)
    shadow = Image.new("RGBA", img.size, (10, 24, 48, 0))
    shadow.putalpha(alpha.filter(ImageFilter.GaussianBlur(blur)))
    moved = Image.new("RGBA", img.size, (0, 0, 0, 0))
    moved.paste(shadow, offset)
    moved.alpha_composite(img)
    return moved


def render_emblem(path, scale):
    s = 4 * scale // 100  # 4 times the picture's size, in units of its 156 x 200 design
    w, h = 156 * s, 200 * s
    badge = draw_badge((w, h), (78 * s, 74 * s), 66 * s, detail=2)
    img = soft_shadow(badge, (0, 3 * s), 3 * s, 110)
    word = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    fnt = font(TAHOMA_BOLD, 27 * s)
    check_glyphs(fnt, "Kelvora")
    ImageDraw.Draw(word).text((w / 2, 184 * s), "Kelvora", font=fnt,
                              fill=(36, 60, 100, 255), anchor="ms")
    img.alpha_composite(word)
    write_png(path, reduce(img, (scaled(156, scale), scaled(200, scale))))


def render_icon(path):
    images = []
    for px, detail in ICON_SIZES:
        s = 16 if px < PNG_ICON_SIZE else 4
        n = px * s
        img = draw_badge((n, n), (n / 2, n / 2), n / 2 - s * 0.25, detail)
        images.append(reduce(img, (px, px)))
    write_ico(path, images)


def main():
    if len(sys.argv) != 2:
        fail("usage: render.py OUTPUT_FOLDER")
    if not features.check("raqm"):
        fail("Pillow has no libraqm: install libraqm0 (Debian) for Persian shaping")
    out = sys.argv[1]
    pictures = (
        ("persian_support_message.bmp", render_support_message),
        ("error_sign.bmp", render_error_sign),
        ("exit_button_face.bmp", render_exit_face),
        ("emblem.png", render_emblem),
    )
    for name, render in pictures:
        for scale in SCALES:
            render(os.path.join(out, scaled_name(name, scale)), scale)
    render_icon(os.path.join(out, "setup.ico"))


if __name__ == "__main__":
    main()
