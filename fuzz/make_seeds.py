#!/usr/bin/env python3
"""Writes the saved-game fuzz target's seed corpus into a folder.

The seeds are saves laid out as the game writes them (breadth first, ids in
first-met order, the first object of each class with its metadata), so the
fuzzer starts from streams that reach the restore, plus the long shapes it
would not find by itself within its input size: runs of library records,
long card lists. They are generated here rather than committed, since the
long ones are large.

Usage: fuzz/make_seeds.py OUT_DIR
"""
import os
import re
import struct
import sys

LIB = "Assembly-CSharp"
LIST = ("System.Collections.Generic.List`1[[CardData, " + LIB +
        ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]")
SESSION_INTS = ["gameId", "gameModeValue", "level", "startingLevel", "cardsPlaced", "slidesUsed",
                "leveledUpCount", "highestLevelUp", "allTimeHighestLevel"]


def text(s):
    b = s.encode()
    n, out = len(b), bytearray()
    while True:
        byte, n = n & 0x7F, n >> 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out) + b


def i32(v):
    return struct.pack("<i", v)


class Writer:
    """The game's save layout for a session with card lists; cards are
    (x, y, level, type, sides) with sides a 4-tuple of booleans or None."""

    def __init__(self):
        self.out = bytearray(b"\x00" + i32(1) + i32(-1) + i32(1) + i32(0))
        self.next_id, self.lib, self.meta, self.queue, self.strings, self.shared = 2, 0, {}, [], {}, {}

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def library(self):
        if not self.lib:
            self.lib = self.new_id()
            self.out += b"\x0c" + i32(self.lib) + text(LIB)
        return self.lib

    def ref(self, kind, obj):
        if obj is None:
            self.out += b"\x0a"
            return
        if kind == "sides" and id(obj) in self.shared:  # one record for cards that share it
            self.out += b"\x09" + i32(self.shared[id(obj)])
            return
        oid = self.new_id()
        if kind == "sides":
            self.shared[id(obj)] = oid
        self.queue.append((kind, obj, oid))
        self.out += b"\x09" + i32(oid)

    def header(self, name, oid, members, system=False):
        """members: (name, binary type, extra) with extra a primitive code or a class name."""
        if name in self.meta:
            self.out += b"\x01" + i32(oid) + i32(self.meta[name])
            return
        lib = self.library() if not system or any(t == 4 for _, t, _ in members) else 0
        self.meta[name] = oid
        self.out += (b"\x04" if system else b"\x05") + i32(oid) + text(name) + i32(len(members))
        for m, _, _ in members:
            self.out += text(m)
        self.out += bytes(t for _, t, _ in members)
        for _, t, extra in members:
            if t == 0:
                self.out.append(extra)
            elif t == 3:
                self.out += text(extra)
            elif t == 4:
                self.out += text(extra) + i32(lib)
        if not system:
            self.out += i32(lib)

    def effect(self, value):
        self.header("UpgradeEffect", self.new_id(), [("value__", 0, 8)])
        self.out += i32(value)

    def string(self, s):
        if s in self.strings:
            self.out += b"\x09" + i32(self.strings[s])
        else:
            self.strings[s] = self.new_id()
            self.out += b"\x06" + i32(self.strings[s]) + text(s)

    def nulls(self, n):
        if n <= 0:
            return
        if n <= 2:
            self.out += b"\x0a" * n
        elif n <= 255:
            self.out += b"\x0d" + bytes([n])
        else:
            self.out += b"\x0e" + i32(n)

    def save(self, session, board, pipeline, selected=0):
        self.queue.append(("player", None, 1))
        empty_array = ("empty",)
        while self.queue:
            kind, obj, oid = self.queue.pop(0)
            if kind == "player":
                self.header("PlayerData", oid, [("gameSession", 4, "GameSessionData"), ("selectedUpgrade", 4, "UpgradeEffect")])
                self.ref("session", session)
                self.effect(selected)
            elif kind == "session":
                self.header("GameSessionData", oid, [(n, 0, 8) for n in SESSION_INTS] +
                            [("cardsList", 3, LIST), ("pipelineList", 3, LIST), ("upgradeEffect", 4, "UpgradeEffect")])
                self.out += b"".join(i32(obj.get(n, 0)) for n in SESSION_INTS)
                self.ref("list", board)
                self.ref("list", pipeline)
                self.effect(obj.get("upgradeEffect", 0))
            elif kind == "list":
                self.header(LIST, oid, [("_items", 4, "CardData[]"), ("_size", 0, 8), ("_version", 0, 8)], system=True)
                if obj:
                    self.ref("array", obj)
                elif empty_array in self.meta:
                    self.out += b"\x09" + i32(self.meta[empty_array])
                else:
                    self.meta[empty_array] = self.next_id
                    self.ref("array", [])
                self.out += i32(len(obj)) + i32(len(obj))
            elif kind == "array":
                capacity = 0 if not obj else max(4, 1 << (len(obj) - 1).bit_length())
                self.out += b"\x07" + i32(oid) + b"\x00" + i32(1) + i32(capacity) + b"\x04" + text("CardData") + i32(self.library())
                for card in obj:
                    self.ref("card", card)
                self.nulls(capacity - len(obj))
            elif kind == "card":
                x, y, level, ctype, sides = obj
                self.header("CardData", oid, [("x", 0, 11), ("y", 0, 11), ("level", 0, 8), ("typeValue", 0, 8),
                                              ("_blockedSidesData", 4, "BlockedSidesData"), ("blockedSides", 1, None)])
                self.out += struct.pack("<ffii", x, y, level, ctype)
                self.ref("sides", sides)
                self.string("")
            elif kind == "sides":
                self.header("BlockedSidesData", oid, [(n, 0, 1) for n in ("top", "left", "right", "bottom")])
                self.out += bytes(1 if s else 0 for s in obj)
        self.out += b"\x0b"
        return bytes(self.out)


def save(board, pipeline, **session):
    fields = dict(gameId=4242, level=7, startingLevel=3, cardsPlaced=20, highestLevelUp=3, allTimeHighestLevel=9)
    fields.update(session)
    return Writer().save(fields, board, pipeline)


def grid(rows=4, columns=4, level=lambda x, y: (x * 3 + y) % 7, ctype=lambda x, y: 0, sides=lambda x, y: None):
    return [(float(x), float(y), level(x, y), ctype(x, y), sides(x, y)) for y in range(1, rows + 1) for x in range(1, columns + 1)]


def libraries(stream, count):
    """The stream with `count` extra library records after its header."""
    run = b"".join(b"\x0c" + i32(1_000_000 + i) + text("") for i in range(count))
    return stream[:17] + run + stream[17:]


def fixture(path):
    """A hand-written fixture: hex bytes, "quoted text", # comments."""
    out = bytearray()
    for line in open(path):
        for tok in re.findall(r"\"[^\"]*\"|[0-9A-Fa-f]{2}", line.split("#")[0]):
            out += tok[1:-1].encode() if tok.startswith('"') else bytes([int(tok, 16)])
    return bytes(out)


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    fixtures = os.path.join(root, "tests", "persistence", "fixtures")
    seeds = {name[:-4]: fixture(os.path.join(fixtures, name)) for name in os.listdir(fixtures) if name.endswith(".hex")}
    pipeline = [(0.0, 0.0, 5, 0, None), (0.0, 0.0, 3, 3, None)]
    shared = (True, False, False, True)
    seeds.update({
        "game": save(grid(), pipeline),
        "game_specials": save(grid(level=lambda x, y: 0 if x == y else x + y, ctype=lambda x, y: (x * y) % 6,
                                   sides=lambda x, y: shared if x == 1 else None), pipeline),
        "game_nearly_full": save(grid(level=lambda x, y: 0 if (x, y) == (4, 4) else 1 + (x + y) % 2), pipeline[:1]),
        "libraries_30000": libraries(save(grid(), pipeline), 30_000),
        "pipeline_1000": save(grid(), [(0.0, 0.0, 1 + i % 9, 0, None) for i in range(1000)]),
        "board_1000": save(grid(rows=40, columns=25), pipeline),
        "board_17": save(grid() + [(1.0, 1.0, 3, 0, None)], pipeline),
    })
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name + ".bin"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
