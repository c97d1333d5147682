#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target, corpus/<target>/<name>, from the fixtures of the tests.

Run it again after a fixture changes: python3 fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def numbered(count, tail=" of the text"):
    return "\n".join("line%d%s" % (10000 + i, tail) for i in range(1, count + 1))


# The file source: the reading cases of the store's tests and the listing's.
FILES = {
    "last_line_feed": "a\nb\n",
    "no_last_line_feed": "a\nb",
    "crlf": "one\r\ntwo\r\nthree\r\n",
    "cr_inside_lines": "ab\rcd\ref\n",
    "ctrl_z": "short\nlonger line\x1amuch longer hidden text\n",
    "ctrl_z_first": "\x1atext",
    "line_600": "n" * 600 + "\nz",
    "exactly_511": "a" * 511 + "\nz",
    "exactly_511_at_the_end": "a" * 511 + "\n",
    "nul_bytes": "abc\0defghij\nxy",
    "tabs": "abcdef\tyz\n\tz\na\tb\n1234567\tc\n12345678\td\n",
    "tabs_past_511": "x\t" * 100 + "\n" + "p" * 400 + "\n",
    "utf8_at_the_limit": "a" * 510 + "\xc3\xa9b",
    "three_bytes_at_the_limit": "a" * 509 + "\xe2\x82\xacb",
    "windows_1252_at_the_limit": "a" * 510 + "\xe9x",
    "utf8": "gr\xc3\xbc\xc3\x9f dich\n\xe2\x82\xac\n",
    "windows_1252": "gr\xfc\xdf dich\n",
    "empty": "",
    "only_a_line_feed": "\n",
    "crlf_lines": "\r\n" * 500,
    "binary": "\x7fELF\x02\x01\x01" + "\0" * 9 + "\x03\0>\0\x01\0\0\0",
}
for name, text in FILES.items():
    write("file_source_fuzz", name, text)
with open(os.path.join(HERE, "..", "res", "sample.txt"), "rb") as sample:
    write("file_source_fuzz", "sample", sample.read())

# The profile: the profile tests' files; a leading 0xFF makes a template in which \x01 and the byte
# after it stand for 70000 of that byte.
PROFILES = {
    "entry": "[windows]\ndevice=Office Laser,PDF,/tmp\n",
    "broken_entry": "[windows]\ndevice=Plain,PLAIN\n",
    "other_section": "[other]\ndevice=x,y,z\n",
    "no_device": "[windows]\nload=\n",
    "case_and_blanks": "; comment\r\n[Windows]\r\n  DEVICE =  Office Laser,PDF,/tmp  \r\n",
    "quoted": "[windows]\ndevice=\"A, B,PDF,/tmp\"\n",
    "first_section_counts": "[windows]\nother=1\n[windows]\ndevice=second,PDF,/tmp\n",
    "first_key_counts": "[windows]\ndevice=first,PDF,/a\ndevice=second,PDF,/b\n",
    "byte_order_mark": "\xef\xbb\xbf[windows]\r\ndevice=Office Laser,PDF,/tmp\r\n",
    "printer_section": "[windows]\ndevice=Office PDF,PDF,/srv\n\n[Office PDF,/srv]\npaper=a4\norientation=landscape\n"
    "resolution=600\n",
    "long_value": "\xff[windows]\ndevice=\x01x\n",
    "long_line_of_another_key": "\xff[windows]\nload=\x01x\ndevice=a,PDF,/tmp\n",
    "long_section_name": "\xff[\x01x]\ndevice=x\n[windows]\ndevice=a,PDF,/tmp\n",
    "blanks_ahead_of_the_value": "\xff[windows]\ndevice=\x01 a,PDF,/tmp\n",
    "blanks_after_the_value": "\xff[windows]\ndevice=a,PDF,/tmp\x01 \n",
}
for name, text in PROFILES.items():
    write("profile_fuzz", name, text)

# The printer entry: the printer's tests' entries, good and broken.
ENTRIES = [
    "Office Laser,FAKE,LPT1:", "Office Laser, FAKE, LPT1:", "Plain,PLAIN,LPT1:,15,45", "Office Laser,FAKE,LPT1: x",
    "Office Laser,,FAKE,,,LPT1:", "PDF files,PDF,DOCUMENTS:", "lab_queue,CUPS,lab_queue", "co\\x2Cmma,CUPS,co\\x2Cmma",
    "Plain,PLAIN", ",PLAIN,LPT1:", ",,,", "   ", "only a device", "d" * 128 + ",FAKE,LPT1:",
    "Office Laser," + "v" * 20 + ",LPT1:", "Office Laser,FUZZ,/" + "p" * 4094, "Office Laser,FAKE.DRV,LPT1:",
    "Office Laser,FAKE,LPT1:\0, more",
]
for i, entry in enumerate(ENTRIES):
    write("printer_entry_fuzz", "entry_%02d" % i, entry)


def form(lpy, flags, fields):
    # The target reads the resolution as 1 + the number.
    return struct.pack("<HB", lpy - 1, flags) + "\n".join(fields).encode("latin-1") + b"\n"


# The Layout form: the default form at the printers' resolutions, and the field tests' entries in every
# field.
DEFAULT_FORM = ["1", "8", ".333", "2", "2", "10.080", ".333", "14.400"]
for lpy in (300, 600, 1200, 2400, 72):
    write("layout_fields_fuzz", "defaults_%d" % lpy, form(lpy, 2, DEFAULT_FORM))
ENTRY_TEXTS = [
    "0", "7", "", "-2", "3", "100", "40000", "65535", "65536", "99999999999999999999", "abc", "2x", "+3", " 4 ",
    "007", "2.5", "10", "-1", "1.5", ".333", "14.400", "  2.5in", "\t3", "+.5", "5.", "5e-1", "1E1", "1e", "1e+",
    "2.5e", "1.2.3", ".", "-", "- 1", "1e999", "-1e999", "1e-999", "inf", "0x10", "00000000000000000012345",
    "               7", "                    7",
]
for i, text in enumerate(ENTRY_TEXTS):
    write("layout_fields_fuzz", "entry_%02d" % i, form(300, i % 4, [text] * 8))


def page(horz, vert, lpy, height100, width100, flags, fields, document):
    # The target reads the resolution as 1 + the number.
    header = struct.pack("<HHHBBB", horz & 0xFFFF, vert & 0xFFFF, lpy - 1, height100, width100, flags)
    return header + "\n".join(fields).encode("latin-1") + b"\n" + document.encode("latin-1")


# The fit table and the renderer: the reference layouts and the degenerate inputs of the fit table's
# tests, the renderer's tabs, on the 2400 x 3150 page at 300 dpi with Arial's measure.
def longest80(lines):
    return "\n".join(("x" * 80 if i == 0 else "x") for i in range(lines))


FIT = {
    "lines250": page(2400, 3150, 300, 100, 40, 2, DEFAULT_FORM, longest80(250)),
    "lines1000_two_columns": page(2400, 3150, 300, 100, 40, 2, ["2"] + DEFAULT_FORM[1:], longest80(1000)),
    "lines30": page(2400, 3150, 300, 100, 40, 0, DEFAULT_FORM, longest80(30)),
    "numbered_no_title": page(2400, 3150, 300, 100, 40, 0, DEFAULT_FORM, numbered(300)),
    "six_columns": page(2400, 3150, 300, 100, 40, 2, ["6"] + DEFAULT_FORM[1:], "x" * 400 + "\n" + numbered(50)),
    "no_metrics": page(0, 0, 300, 100, 40, 2, DEFAULT_FORM, longest80(250)),
    "top_margin_as_tall_as_the_page": page(2400, 3150, 300, 100, 40, 2,
                                           DEFAULT_FORM[:6] + ["8"] + DEFAULT_FORM[7:], longest80(250)),
    "right_margin_as_wide_as_the_page": page(2400, 3150, 300, 100, 40, 2,
                                             DEFAULT_FORM[:2] + ["8"] + DEFAULT_FORM[3:], longest80(250)),
    "font_of_no_height": page(2400, 3150, 300, 0, 40, 2, DEFAULT_FORM, longest80(250)),
    "wide_cells": page(2400, 3150, 300, 100, 40, 2, DEFAULT_FORM, "xxxxx\n" * 30),
    "proportional_tabs": page(2400, 3150, 300, 100, 40, 3, DEFAULT_FORM,
                              "Apples  12      red\nAverage 9\n        x = 1;\nab          cd\n"),
    "proportional_tabs_utf8": page(2400, 3150, 600, 100, 40, 1, DEFAULT_FORM,
                                   "gr\xc3\xbc\xc3\x9f\tdich\tx\n\t\xe2\x82\xac\t5\n"),
    "empty_lines": page(2400, 3150, 300, 100, 40, 2, ["1", "8", ".333", "2", "0"] + DEFAULT_FORM[5:], "\n" * 40),
    "letter_landscape": page(3150, 2400, 300, 100, 40, 2, DEFAULT_FORM, numbered(120)),
}
for name, data in FIT.items():
    write("fit_render_fuzz", name, data)


def paste(seconds, text):
    # The target reads the time of the paste as two words, the high one first.
    return struct.pack("<HH", seconds >> 16, seconds & 0xFFFF) + text.encode("latin-1")


# The clipboard: the clipboard source's tests' blocks, and texts as the desktop gives them.
MONDAY = 726138303  # Mon Jan 04 09:05:03 1993, in UTC
BLOCKS = {
    "two_lines_ending_in_pairs": "abc\r\ndef\r\n\0",
    "two_lines_the_last_without_its_end": "abc\r\ndef\0",
    "a_carriage_return_alone": "x\ry",
    "a_line_feed_alone": "x\ny\r",
    "empty": "\0",
    "line_600": "a" * 600 + "\r",
    "line_511": "b" * 511 + "\r\nc",
    "line_511_and_a_line_feed": "b" * 511 + "\nc",
    "utf8_at_the_limit": "a" * 510 + "\xc3\xa9z\r",
    "broken_utf8_at_the_limit": "a" * 510 + "\xc3\r\nz",
    "text_after_the_nul": "ab\r\ncd\0ef",
    "empty_lines": "\r\n\r\nx",
    "desktop_text": "one\ntw\xc3\xb6\n\nfour",
    "desktop_text_with_pairs": "one\r\ntwo\r\n",
    "no_end_of_block": "abc",
}
for name, text in BLOCKS.items():
    write("clipboard_source_fuzz", name, paste(MONDAY, text))

# The kept settings: what the window writes, and what a person's editing may leave.
LAYOUT = ("layout/columns=2\nlayout/tab-size=8\nlayout/right-margin=0.333333\nlayout/top-margin=0.333333\n"
          "layout/proportional-tabs=false\nlayout/lead-spaces=2\nlayout/pad-chars=2\nlayout/min-points=10.080000\n"
          "layout/title-points=14.400000\nlayout/title=true\n")
KEPT = {
    "everything": LAYOUT + "body-font/face=Courier New\nbody-font/style=bold\ntitle-font/face=Arial\n"
    "printer/device=Office PDF\nprinter/driver=PDF\nprinter/port=/srv/out\nprinter/paper=a4\n"
    "printer/orientation=landscape\nprinter/resolution=600\nprinter/folder=/srv/out\nopen/folder=/srv\n"
    "recent/1=/srv/a.txt\nrecent/2=/srv/b.txt\n",
    "layout_out_of_range": LAYOUT.replace("columns=2", "columns=99").replace("tab-size=8", "tab-size=abc"),
    "broken_printer": "printer/device=Off,ice\nprinter/driver=P DF\nprinter/port=\n",
    "recent_twice": "".join("recent/%d=/srv/%d.txt\n" % (i, i % 3) for i in range(1, 10)),
    "style_of_no_name": "body-font/face=Arial\nbody-font/style=heavy\n",
    "partial_layout": "layout/columns=3\nlayout/right-margin=0.5\nlayout/title=maybe\n",
    "variant_forms": "body-font/face=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xe\\xff\\xff\\xff\\xff)\n"
    "recent/1=@ByteArray(/srv/a.txt)\nlayout/columns=@Invalid()\nopen/folder=@@srv\n",
    "later_check_boxes_as_numbers": LAYOUT + "layout/wrap=1\nlayout/form-feeds=0\nlayout/line-numbers=0\n",
}
for name, text in KEPT.items():
    write("kept_settings_fuzz", name, text)

# The settings file as text: what the window writes, what QSettings writes, what another program or a
# person leaves in it, Qt's own forms of its types (never decoded) and lines cut short.
VARIANT = "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\xe\\x7f\\xff\\xff\\xff\\xff\\xff\\xff\\xff)"
INI_LAYOUT = "[" + LAYOUT.replace("layout/", "").replace("columns=2", "layout]\ncolumns=2")
SETTINGS_TEXT = {
    "window": INI_LAYOUT + "\n[body-font]\nface=Courier New\nstyle=bold\n\n[printer]\ndevice=Office PDF\n"
    "driver=PDF\nport=/srv/out\n\n[recent]\n1=/srv/a.txt\n2=\"/srv/b, c.txt\"\n",
    "partial_layout": "[layout]\ncolumns=2\nright-margin=0.5\n",
    "comments_and_another_program": "; kept by hand\n[other]\n# its own\nwindow=@Rect(0 0 640 480)\n"
    "size=@Size(640 480)\nat=@Point(1 2)\n\n[layout]\n; two\ncolumns=2 ; not three\n",
    "variant": "[body-font]\nface=" + VARIANT + "\nstyle=bold\n",
    "byte_array_and_list": "[recent]\n1=@ByteArray(/srv/a.txt)\n2=/srv/b.txt, @DateTime(\\0\\x1)\n"
    "3=@String(x)\n4=@Invalid()\n5=@@home\n",
    "torn_quote": "[layout]\ncolumns=2\ntitle-points=\"14.4",
    "torn_backslash": "[open]\nfolder=/home/ann\\\n[layout]\r\ncolumns=2\r\n",
    "escapes": "[printer]\nfolder=\"a;b\\t\\\"c\\\" \\\\\"\nport=\\x1\\x1f\\x32 c\\0\\101\n"
    "device = Noto Sans, Bold \n[%General]\nk%20ey=1\n[General]\ntop=1\n",
    "duplicates": "[recent]\n1=/a\n2=/b\n\n[layout]\ncolumns=2\n[recent]\n1=/c\n",
    "carriage_returns": "[layout]\rcolumns=2\rtab-size=4\r",
}
for name, text in SETTINGS_TEXT.items():
    write("settings_text_fuzz", name, text)

# Printing to PDF: a header of the page and the layout, then the document as a file holds it (any bytes).
# page: 0 72, 1 96, 2 150, 3 300 dpi, 4 turns the sheet, the rest is the margin in points; flags: 1 wrap,
# 2 no form feeds, 4 line numbers, 8 proportional tabs, 16 no title, 32 a title line follows, 64 a page
# range byte follows; the title line and the range byte come after the header, in that order.
def job(document, columns=1, flags=0, tab=8, dpi=1, width=144, height=150, face=0, title=None, pages=None,
        least=6):
    page_byte = dpi | (9 << 3)
    layout = (columns - 1) + 6 * (tab - 1)
    spacing = 1 + 4 * 2 + 16 * (least - 6)  # lead 2, pad 2, characters at least least points high
    margins = 4 + 16 * 2  # a 10-point title, margins a 16th of the page to the right and a 32nd on top
    if title is not None:
        flags |= 32
    if pages is not None:
        flags |= 64
    header = bytes([page_byte, width, height, layout, flags, spacing, margins, face])
    if title is not None:
        header += title.encode("utf-8") + b"\n"
    if pages is not None:
        header += bytes([pages])
    return header + (document.encode("utf-8") if isinstance(document, str) else document)


def real_text(path, size):
    with open(path, "rb") as text:
        return text.read(size)


PRINTS = {
    # Scripts, each as a person would write it.
    "latin_licence": job(real_text("/usr/share/common-licenses/GPL-3", 3000), columns=2),
    "latin_accents": job("Grüße aus Köln, naïve café, Ærøskøbing, Łódź, şeker, İstanbul\nçà et là\n"),
    "cyrillic": job("Съешь же ещё этих мягких французских булок, да выпей чаю.\nЁлка и щука\n", columns=2),
    "chinese": job("中文文本的打印测试。每一行都很长，没有空格可以断开，所以要折行。\n第二行\n", flags=1),
    "japanese": job("日本語のテキスト、ひらがなとカタカナ、漢字。\tタブ\n半角ｶﾀｶﾅ\n", face=1),
    "korean": job("한국어 텍스트를 인쇄합니다.\n다람쥐 헌 쳇바퀴에 타고파\n"),
    "arabic": job("مرحبا بالعالم، هذا نص عربي للطباعة.\nالسطر 2 مع أرقام 123\n", flags=8),
    "hebrew": job("שלום עולם, זהו טקסט בעברית.\nשורה 2 עם מספרים 45 ו־english\n", columns=3),
    "devanagari": job("नमस्ते दुनिया। यह हिन्दी पाठ है।\nक्षत्रिय ज्ञान श्री\n", flags=4),
    "thai": job("สวัสดีครับ นี่คือข้อความภาษาไทยที่ไม่มีช่องว่างระหว่างคำ\n", flags=1, face=3),
    "mixed_scripts": job("Latin кириллица 中文 عربي עברית हिन्दी ไทย Ελληνικά ქართული\n" * 4, width=255),
    "mixed_scripts_in_columns": job("Latin кириллица 中文\nعربي עברית\nहिन्दी ไทย\n" * 30, columns=4, width=255),
    # Controls.
    "form_feeds": job("page one\n\fpage two\fstill two\n\f\f\fafter three empty pages\n"),
    "form_feeds_off": job("a\fb\fc\n", flags=2),
    "nul_bytes": job(b"before\0after\n\0\0\0\nx\0"),
    "carriage_returns": job(b"one\r\ntwo\rthree\r\r\n\r"),
    "tabs": job("a\tb\tc\n\t\t\tdeep\n12345678\tx\n", tab=4, flags=8),
    "line_separators": job("before\u2028after the line separator\nbefore\u2029after the paragraph separator\n"),
    "separators_in_the_title": job("text\n", title="name\u2028hidden\u2029end"),
    "other_controls": job("bell\x07 escape\x1b]0;title\x07 delete\x7f next line\u0085 nbsp\u00a0 end\n"),
    # Bidi marks, embeddings, overrides and isolates, some never closed.
    "bidi_marks": job("abc\u200fdef\u200e ghi\n\u202bembedded \u05d0\u05d1\u202c out\n"
                      "\u202eoverridden text\n\u2067isolate \u05d2\u2069 \u2068first strong\n\u202a\u202a\u202a"),
    "bidi_numbers": job("\u05e9\u05e0\u05d4 2027-01-03 (\u05d4\u05e2\u05e8\u05d4) 3.14\n", flags=8),
    # Combining marks and clusters far longer than a glyph.
    "combining_marks": job("e\u0301 a\u0308 n\u0303 \u0915\u094d\u0937 \u0e01\u0e34\u0e49 z" + "\u0336" * 8 + "\n"),
    "huge_cluster": job("x" + "\u0301\u0302\u0303\u0304" * 200 + "y\n", flags=1),
    "huge_cluster_cut": job("ab" + "\u0301" * 300 + "c\n" + "short line\n" * 20, dpi=3, width=255),
    "cluster_first": job("\u0301\u0301\u0301 starts with marks\n\u200d\u200c\ufe0f\n"),
    "emoji_sequences": job("👩‍👩‍👧‍👦 🏳️‍🌈 👍🏽 🇩🇪🇫🇷 ❤️\n", face=2),
    # Overlong lines, cut or wrapped.
    "overlong_line": job("word " * 600 + "\nshort\n", dpi=3, width=255),
    "overlong_line_wrapped": job("x" * 3000 + "\n" + "中" * 400 + "\n", flags=1 | 4),
    "overlong_without_blanks": job("y" * 5000 + "\n" + "short\n" * 40, columns=4, flags=1),
    # Bytes that are no UTF-8, or are not all of it.
    "invalid_utf8": job(b"ok \xc3 \xe2\x82 \xf0\x9f\x98 \xff\xfe \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 end\n"),
    "windows_1252": job(b"gr\xfc\xdf dich, \x80 5, \x93quoted\x94\n"),
    "truncated_at_the_end": job(b"last character cut \xe4\xb8"),
    # Layouts: every column count, wrapped and numbered, titled and not, with page ranges.
    "numbered_many_lines": job("".join("line %d\n" % i for i in range(1, 400)), columns=3, flags=4),
    "six_columns_no_title": job("".join("%d\n" % i for i in range(1, 300)), columns=6, flags=16),
    "page_range": job("".join("row %d\n" % i for i in range(1, 200)), pages=1 + 4 * 2),
    "range_past_the_end": job("one line\n", pages=3),
    "landscape_300_dpi": job(real_text("/usr/share/common-licenses/Apache-2.0", 2000), dpi=3 | 4, face=1),
    "bold_italic": job("bold and leaning\n日本語\n", face=2 | 4 | 8),
    "empty": job(""),
    "only_line_feeds": job("\n" * 500, flags=4),
}
for name, data in PRINTS.items():
    write("print_pdf_fuzz", name, data)
