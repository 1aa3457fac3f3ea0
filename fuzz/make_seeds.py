#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed inputs of the fuzz harnesses that start from the demo
folder and the scale folders' organs: each harness's input laid out as its
harness reads it (see the comment at the top of fuzz/NAME_fuzz.cpp), from
the files of examples/ and from a few small files made here as the tests
make theirs (a MIDI file with running status, a group with a blank line).

    fuzz/make_seeds.py            writes fuzz/corpus/NAME/ for each NAME below
    fuzz/make_seeds.py --check    says which seeds differ from what it writes
                                  (exit 1), without writing anything
"""
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
HEADER_BYTES = 385  # a music file's tune header


def example(relative):
    return (ROOT / "examples" / relative).read_bytes()


ORGANS = ["demo", "organs/20-note", "organs/26-note", "organs/31-note"]
DEMO_CON = example("demo/TUNEWERK.CON")
DEMO_TUNE = example("demo/ODETOJOY.exp")
DEMO_HEADER = DEMO_TUNE[:HEADER_BYTES]
DEMO_BARS = DEMO_TUNE[HEADER_BYTES:]


def group_item(name, ext):
    """A line of the list files and groups: the name padded to 8, dot, extension."""
    return "%-8s.%s" % (name, ext)


def crlf_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


# --- MIDI files, as the tests' builder makes them -----------------------------


def var_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def midi_file(fmt, division, tracks):
    out = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division)
    for events in tracks:
        body = b"".join(var_length(delta) + data for delta, data in events)
        body += b"\x00\xff\x2f\x00"
        out += b"MTrk" + struct.pack(">I", len(body)) + body
    return out


def running_status_song():
    """Format 0: a tempo, a time signature and a scale whose notes after the
    first reuse the status byte, note offs as note ons of velocity 0."""
    events = [(0, b"\xff\x51\x03\x07\xa1\x20"), (0, b"\xff\x58\x04\x03\x02\x18\x08")]
    first = True
    for note in (60, 62, 64, 65, 67):
        events.append((0, (b"\x90" if first else b"") + bytes([note, 100])))
        events.append((96, bytes([note, 0])))
        first = False
    return midi_file(0, 96, [events])


def two_track_song():
    """Format 1: the tempo map in its own track, a chord on channel 2."""
    tempo = [(0, b"\xff\x51\x03\x09\x27\xc0"), (0, b"\xff\x59\x02\x01\x00")]
    chord = [(0, b"\xc1\x13"), (0, b"\x91\x30\x50"), (0, b"\x91\x34\x50"), (480, b"\x81\x30\x40"),
             (0, b"\x81\x34\x40")]
    return midi_file(1, 480, [tempo, chord])


# --- the seeds of each harness -------------------------------------------------


def compressed_file_seeds():
    asc = example("demo/ODETOJOY.asc")
    demo_notes = 37  # the demo organ's: the choice byte gives 1 + choice % 120
    return {
        "demo_tune_played": bytes([demo_notes - 1]) + asc,
        "demo_tune_played_with_keys": bytes([0x40 | (demo_notes - 1)]) + asc,
        "demo_tune_compressed": b"\x80" + DEMO_CON + DEMO_TUNE,
        "header_only_compressed": b"\x80" + example("organs/20-note/TUNEWERK.CON") + DEMO_HEADER,
    }


def group_file_seeds():
    return {
        "two_tunes": crlf_lines([group_item("A", "ASC"), group_item("B", "ASC")]),
        "blank_line_between": crlf_lines([group_item("A", "ASC"), "", group_item("B", "ASC")]),
        "names_no_file": crlf_lines([group_item("NOSUCH", "ASC"), group_item("A", "ASC")]),
        "typed_by_hand": b"a.asc\nB\n",
        "full_group": crlf_lines([group_item("AB"[i % 2], "ASC") for i in range(51)]),
    }


def midi_reader_seeds():
    return {
        "demo_daisy.mid": example("demo/daisy.mid"),
        "running_status.mid": running_status_song(),
        "two_tracks.mid": two_track_song(),
        "header_only.mid": midi_file(0, 96, [])[:14],
    }


def midi_settings_seeds():
    seeds = {}
    for organ in ORGANS:
        seeds[organ.replace("organs/", "") + "_settings"] = example(organ + "/Midiconv.set")
    seeds["short"] = example("demo/Midiconv.set")[:40]
    return seeds


def other_organ_seeds():
    # This organ's key map, the other organ's configuration front, then a
    # routing table (unless auto-filled) and a music file of the other organ.
    mine = DEMO_CON[21:45]
    music = DEMO_HEADER + bytes((i * 37) & 0xFF for i in range(48 * 4))
    identity = bytes(range(121))
    seeds = {}
    for organ in ORGANS[1:]:
        other = example(organ + "/TUNEWERK.CON")[:46]
        name = organ.replace("organs/", "")
        seeds[name + "_auto"] = b"\x01" + mine + other + music
        seeds[name + "_routed"] = b"\x00" + mine + other + identity + music
    seeds["demo_to_itself"] = b"\x01" + mine + DEMO_CON[:46] + DEMO_TUNE
    return seeds


BOOK = (b"[book]\nwidth = 120\nfirst-track = 6\ntrack-pitch = 4.5\ncolumn-length = 2.5\n"
        b"min-gap = 2.5\nmax-slot = 20\nbridge = 3\nhole-shape = rounded\nstart = right\n")


def book_input(choice, profile, bars, header=None):
    out = bytes([choice | (0x20 if header is not None else 0)]) + struct.pack("<H", len(profile))
    return out + profile + (header or b"") + bars


def book_seeds():
    demo_profile = example("demo/TUNEWERK.INI") + b"\n" + BOOK
    seeds = {
        "check_demo": book_input(0x00, demo_profile, DEMO_BARS),
        "check_geometry_bars": book_input(0x04, demo_profile, DEMO_BARS),
        "repair_demo": book_input(0x08, demo_profile, DEMO_BARS),
        "cut_demo": book_input(0x0C, demo_profile, DEMO_BARS),
        "cut_demo_bed": book_input(0x1C, demo_profile, DEMO_BARS),
        "gcode_demo_punch": book_input(0x4C, demo_profile, DEMO_BARS),
        "gcode_demo_laser": book_input(0xCC, demo_profile, DEMO_BARS),
        "check_speed_and_tick": book_input(
            0x00, b"[book]\nspeed = 50\ntick-ms = 10\npage-length = 300\n", DEMO_BARS[:288 * 2]),
        "repair_own_header": book_input(0x08, BOOK, DEMO_BARS[:288 * 3], DEMO_HEADER),
        "check_without_profile": book_input(0x00, b"", DEMO_BARS),
    }
    for index, organ in enumerate(ORGANS[1:], start=1):
        name = organ.replace("organs/", "")
        seeds["check_" + name] = book_input(index, example(organ + "/TUNEWERK.INI"), DEMO_BARS)
    return seeds


HARNESSES = {
    "compressed_file": compressed_file_seeds,
    "group_file": group_file_seeds,
    "midi_reader": midi_reader_seeds,
    "midi_settings": midi_settings_seeds,
    "other_organ": other_organ_seeds,
    "book": book_seeds,
}


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: fuzz/make_seeds.py [--check]")
    differ = []
    for harness, make in HARNESSES.items():
        folder = CORPUS / harness
        seeds = make()
        on_disc = {p.name for p in folder.iterdir()} if folder.is_dir() else set()
        if check:
            for name in sorted(on_disc - seeds.keys()):
                differ.append("%s/%s is not a seed this script makes" % (harness, name))
            for name, data in sorted(seeds.items()):
                path = folder / name
                if not path.is_file() or path.read_bytes() != data:
                    differ.append("%s/%s differs from what this script makes" % (harness, name))
            continue
        folder.mkdir(parents=True, exist_ok=True)
        for name in on_disc - seeds.keys():
            (folder / name).unlink()
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
    for line in differ:
        print("make_seeds: " + line)
    if differ:
        print("make_seeds: run fuzz/make_seeds.py to write the seeds again")
        sys.exit(1)


if __name__ == "__main__":
    main()
