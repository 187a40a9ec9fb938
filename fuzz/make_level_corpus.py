#!/usr/bin/env python3
"""Writes fuzz/corpus/levels: the shipped levels, mutations of them (numbers pushed to extremes,
lines dropped, map cells swapped, elements off the map) and the hostile files that once crashed,
hung or exhausted the game. Deterministic: the same tree gives the same corpus."""
import pathlib
import random
import re

root = pathlib.Path(__file__).resolve().parent.parent
levels = sorted((root / "content" / "levels").glob("*.toml"))
out = root / "fuzz" / "corpus" / "levels"
out.mkdir(parents=True, exist_ok=True)
for old in [p for p in out.glob("*.toml") if not p.name.startswith("found-")]:
    old.unlink()

rng = random.Random(20)
extremes = ["0", "-1", "1e30", "-1e30", "2147483647", "-2147483648", "1e-30", "nan", "inf", "1000000"]


def write(name, text):
    (out / f"{name}.toml").write_text(text)


for path in levels:
    if path.name == "catalogue.toml":
        continue
    text = path.read_text()
    stem = path.stem
    write(f"{stem}", text)
    numbers = [m for m in re.finditer(r"(?<![\w.])-?\d+(\.\d+)?(?![\w.])", text)]
    for i, m in enumerate(rng.sample(numbers, min(4, len(numbers)))):
        write(f"{stem}-number{i}", text[: m.start()] + rng.choice(extremes) + text[m.end():])
    lines = text.split("\n")
    drop = rng.randrange(len(lines))
    write(f"{stem}-dropline", "\n".join(lines[:drop] + lines[drop + 1:]))
    chars = list(text)
    cells = [i for i, c in enumerate(chars) if c in ".~SF"]
    for _ in range(3):
        a, b = rng.sample(cells, 2)
        chars[a], chars[b] = chars[b], chars[a]
    write(f"{stem}-swapped", "".join(chars))
    write(f"{stem}-faraway", text + '\n[[place]]\nat = [%d, %d]\nkind = "tile"\n' % (rng.choice([0, 99, 100000]), 1))
    write(f"{stem}-manygates", text.replace('map = """\n', 'map = """\n' + "x" * 60 + "\n", 1)
          + '\n[legend]\nx = { kind = "gate", myType = "MULTIPLY", myValue = 2 }\n' if "[legend]" not in text else
          text.replace("[legend]\n", '[legend]\nX = { kind = "gate", myType = "MULTIPLY", myValue = 2, amountOfUsages = 9 }\n', 1)
          .replace('map = """\n', 'map = """\n' + "X" * 40 + "\n", 1))

small = 'name = "Small"\nmap = """\n.F.\n.a.\n.S.\n"""\n'
gate = '[legend]\na = { kind = "gate", myType = "ADD", myValue = 2 }\n'
write("repro-place-outside", small + gate + '[[place]]\nat = [100000, 1]\nkind = "tile"\n')
write("repro-place-intmin", small + gate + '[[place]]\nat = [-2147483648, 1]\nkind = "tile"\n')
write("repro-timeslow-tiny", small + gate + "[timeslow]\nslow = 1e-30\n")
write("repro-army-intmax", small + gate + "[train]\ninitialTroopsCount = 2147483647\n")
write("repro-gate-million", small + '[legend]\na = { kind = "gate", myType = "ADD", myValue = 1000000 }\n')
write("repro-stacked-doubles", 'name = "Small"\nmap = """\n.F.\n' + ".x.\n" * 30 + '.S.\n"""\n'
      '[legend]\nx = { kind = "gate", myType = "MULTIPLY", myValue = 2 }\n')
write("repro-switching-huge", small + '[legend]\na = { kind = "gate", isSwitching = true, randomSwitchingValues = [1e30, -1e30] }\n')
write("repro-dotted-key", small + gate + ".".join(["a"] * 5000) + " = 1\n")
write("repro-nested", small + gate + "x = " + "[" * 300 + "]" * 300 + "\n")
write("repro-map-100", 'name = "Small"\nmap = """\n' + "F" + "." * 99 + "\n" + ("." * 100 + "\n") * 98 + "S" + "." * 99 + '\n"""\n')
write("repro-finals", 'name = "Small"\nmap = """\n' + ("F" * 50 + "\n") * 20 + "S" + "." * 49 + '\n"""\n')
write("repro-empty", "")
write("repro-not-toml", "\x00\xff[[[\n")
