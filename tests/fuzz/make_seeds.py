#!/usr/bin/env python3
"""Writes the fuzzers' seed corpus: state blocks in JUCE's binary tree
format, valid ones and the broken shapes a host or a damaged file can give."""
import math
import os
import struct
import sys

def cint(n):
    if n == 0:
        return b"\x00"
    mag = abs(n)
    raw = mag.to_bytes(4, "little").rstrip(b"\x00") or b"\x00"
    return bytes([len(raw) | (0x80 if n < 0 else 0)]) + raw

def string(s):
    return s.encode() + b"\x00"

def var(v):
    if isinstance(v, float):
        body = b"\x04" + struct.pack("<d", v)
    elif isinstance(v, str):
        body = b"\x05" + string(v)
    else:
        body = b"\x01" + struct.pack("<i", v)
    return cint(len(body)) + body

def tree(type_, props=(), children=()):
    out = string(type_) + cint(len(props))
    for k, v in props:
        out += string(k) + var(v)
    out += cint(len(children))
    for c in children:
        out += c
    return out

PARAMS = {"power": 1.0, "host_bypass": 0.0, "in_gain": 0.0, "out_gain": 0.0, "compression": 50.0,
          "drive": 25.0, "eq_sheen": 0.0, "eq_girth": 0.0, "eq_cup": 0.0, "amb_wash": 1.2,
          "amb_call": 30.0, "amb_duck": 20.0}

def state(values, colour=0.0, type_="Tulmo Brakon_state", extra=()):
    kids = [tree("PARAM", [("id", k), ("value", v)]) for k, v in values.items()]
    kids.append(tree("hidden_param", [("param_name", "colour_scheme"), ("param_val", colour)]))
    kids += list(extra)
    return tree(type_, [("scale_fac_id", 1.0)], kids)

def main(folder):
    os.makedirs(folder, exist_ok=True)
    loud = dict(PARAMS, compression=90.0, drive=70.0, eq_cup=40.0, amb_wash=4.5)
    preset = tree("Curr_Preset", [("Curr_File", "/tmp/x.tno"), ("Curr_Cat", "Factory")])
    valid = state(PARAMS)
    seeds = {
        "valid-default": valid,
        "valid-loud-light": state(loud, colour=1.0, extra=[preset]),
        "other-type": state(PARAMS, type_="Other_state"),
        "nan-value": state(dict(PARAMS, drive=math.nan)),
        "inf-hidden": state(PARAMS, colour=math.inf),
        "string-value": state(dict(PARAMS, drive="nan")),
        "truncated": valid[: len(valid) // 2],
        "huge-children": string("Tulmo Brakon_state") + cint(0) + cint(0x7FFFFFFF),
        "huge-properties": string("Tulmo Brakon_state") + cint(0x7FFFFFFF),
        "negative-count": string("Tulmo Brakon_state") + cint(-5),
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "state"))
