#!/usr/bin/env python3
"""Prepares a fuzzing run: a dictionary of the dialect's keywords and punctuation, and seed
sources taken from examples/ and from the sources that the assembler's tests assemble.

    fuzz/prepare.py OUTDIR    writes OUTDIR/vesk.dict and OUTDIR/seeds/*.asm
"""
import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Two-character items of the lexer and single characters that operators and statements use.
PUNCTUATION = ["(*", "*)", "/*", "*/", "<=", "<>", ">=", "&&", "<<", ">>", "!=", "..", "==",
               ":=", "::", "||", "//", ";", ",", ":", "#", "$", "%", "'", "\"", "[", "]", "{",
               "}", "(", ")", "+", "-", "X+", "-Y", "Z+", ";@file ", ";@opt ", "\n"]


def keywords():
    text = (ROOT / "assembler" / "Tokens.cpp").read_text(encoding="latin-1")
    return sorted(set(re.findall(r'\{"([A-Z0-9_]+)", t[A-Za-z0-9_]+\}', text)))


def dict_entry(word):
    escaped = "".join("\\x%02x" % ord(c) if c in '"\\' or not c.isprintable() else c for c in word)
    return '"%s"' % escaped


def write_dict(path):
    words = keywords()
    entries = [dict_entry(w) for w in words] + [dict_entry(w.lower()) for w in words]
    entries += [dict_entry(p) for p in PUNCTUATION]
    path.write_text("\n".join(entries) + "\n", encoding="latin-1")


C_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0"}


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1] if i + 1 < len(body) else ""
        if nxt == "x":
            m = re.match(r"[0-9a-fA-F]{1,2}", body[i + 2:])
            out.append(chr(int(m.group(0), 16)) if m else "x")
            i += 2 + (len(m.group(0)) if m else 0)
        else:
            out.append(C_ESCAPES.get(nxt, nxt))
            i += 2
    return "".join(out)


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CALL = re.compile(r"\b(?:Run|OutputPass|Assemble\w*)\(\s*\{")


def test_sources(text):
    """The string literals of each brace list handed to a harness's Run, one source each."""
    for m in CALL.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            if text[i] == '"':
                lit = LITERAL.match(text, i)
                i = lit.end() if lit else i + 1
                continue
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        lines = [unescape(lit.group(1)) for lit in LITERAL.finditer(text, m.end(), i)]
        if lines:
            yield "\n".join(lines) + "\n"


def write_seeds(outdir):
    outdir.mkdir(parents=True, exist_ok=True)
    sources = [p.read_bytes() for p in sorted((ROOT / "examples").glob("**/*.asm"))]
    for test in sorted((ROOT / "tests").glob("**/*_test.cpp")):
        text = test.read_text(encoding="latin-1")
        sources += [s.encode("latin-1", "replace") for s in test_sources(text)]
    for data in sources:
        name = hashlib.sha1(data).hexdigest()[:16] + ".asm"
        (outdir / name).write_bytes(data)
    return len(sources)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_dict(out / "vesk.dict")
    n = write_seeds(out / "seeds")
    print("fuzz/prepare: %d seed sources, dictionary of the dialect in %s" % (n, out))


if __name__ == "__main__":
    main()
