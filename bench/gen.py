#!/usr/bin/env python3
"""Writes one large AVR program twice: in Vesk's dialect and in GNU as syntax.

    bench/gen.py LINES OUTDIR     writes OUTDIR/prog.asm (Vesk) and OUTDIR/prog.s (GNU as)

The program is a chain of modules until the Vesk source has LINES lines. Each module has a
header comment, constants, a routine with labels, LDI, ADD, STS, a BRNE back to a loop head, a
CALL forward to the next module and one back to the previous, a table read with LPM, and a data
table of bytes and words after its RET. The Vesk version uses two macros (one with a local
label) and two assembly-time loops (LOOP and FOR); the GNU version has their expansion, so both
must assemble to the same bytes. The Vesk source registers its Intel HEX output itself; the
flash image holds 256 KB, so a program larger than that is written up to its end.
"""
import pathlib
import sys

FLASH_SIZE = 0x40000
RAM_BASE = 0x0100

VESK_PRELUDE = """\
; Generated benchmark program ({lines} lines): modules of routines and tables.
ram     equ     ${ram:04X}

; Adds a constant to r16 through a scratch register.
addk    macro   (sr, k)
        ldi     sr, #k
        add     r16, sr
        mend

; Counts a register down to zero: the label is local to each call.
delay   macro   (sr, n)
        ldi     sr, #n
again:  dec     sr
        brne    again
        mend

"""

VESK_EPILOGUE = """\
lastmod: ret
endcode:
        if      endcode > ${flash:X}
        output_intel "prog.hex", 0, ${flash:X}
        else
        output_intel "prog.hex", 0, endcode
        endif
"""

GNU_PRELUDE = """\
; Generated benchmark program: the expansion of the Vesk version.
        .text
        .equ    ram, 0x{ram:04X}
"""

GNU_EPILOGUE = """\
lastmod: ret
"""


def module_vesk(k, prev, nxt):
    a, b, c = k & 0xFF, (k * 7 + 3) & 0xFF, (k * 13) & 0x3F
    return [
        "; module %d: mixes two values, stores them and walks its table" % k,
        "v%d      equ     ram + %d" % (k, (k * 4) & 0x7FF),
        "n%d      equ     %d" % (k, c + 1),
        "m%d:     ldi     r16, #%d" % (k, a),
        "        ldi     r17, #%d" % b,
        "        add     r16, r17",
        "        ld      v%d, r16" % k,
        "        ldi     r18, #n%d" % k,
        "w%d:     add     r16, r18" % k,
        "        dec     r18",
        "        brne    w%d" % k,
        "        call    %s" % nxt,
        "        call    %s" % prev,
        "        ldi     r30, #low t%d" % k,
        "        ldi     r31, #high t%d" % k,
        "        lpm     r19, z+",
        "        addk(r20, %d)" % ((k * 5) & 0xFF),
        "        delay(r21, %d)" % (c + 2),
        "        loop    2",
        "        lsl     r16",
        "        lend",
        "        for     i = 0 to 1",
        "        ld      v%d + i + 1, r16" % k,
        "        next",
        "        ret",
        "t%d:     db      %d, %d, %d, %d" % (k, a, b, c, (a ^ b) & 0xFF),
        "        dw      $%04X, %d" % ((k * 0x9E37) & 0xFFFF, k & 0xFFFF),
        "",
    ]


def module_gnu(k, prev, nxt):
    a, b, c = k & 0xFF, (k * 7 + 3) & 0xFF, (k * 13) & 0x3F
    return [
        "; module %d" % k,
        "        .equ    v%d, ram + %d" % (k, (k * 4) & 0x7FF),
        "        .equ    n%d, %d" % (k, c + 1),
        "m%d:     ldi     r16, %d" % (k, a),
        "        ldi     r17, %d" % b,
        "        add     r16, r17",
        "        sts     v%d, r16" % k,
        "        ldi     r18, n%d" % k,
        "w%d:     add     r16, r18" % k,
        "        dec     r18",
        "        brne    w%d" % k,
        "        call    %s" % nxt,
        "        call    %s" % prev,
        "        ldi     r30, lo8(t%d)" % k,
        "        ldi     r31, hi8(t%d)" % k,
        "        lpm     r19, Z+",
        "        ldi     r20, %d" % ((k * 5) & 0xFF),
        "        add     r16, r20",
        "        ldi     r21, %d" % (c + 2),
        ".La%d:   dec     r21" % k,
        "        brne    .La%d" % k,
        "        lsl     r16",
        "        lsl     r16",
        "        sts     v%d + 1, r16" % k,
        "        sts     v%d + 2, r16" % k,
        "        ret",
        "t%d:     .byte   %d, %d, %d, %d" % (k, a, b, c, (a ^ b) & 0xFF),
        "        .word   0x%04X, %d" % ((k * 0x9E37) & 0xFFFF, k & 0xFFFF),
        "",
    ]


def generate(lines):
    vesk = VESK_PRELUDE.format(lines=lines, ram=RAM_BASE).splitlines()
    gnu = GNU_PRELUDE.format(ram=RAM_BASE).splitlines()
    tail = VESK_EPILOGUE.format(flash=FLASH_SIZE).splitlines()
    per_module = len(module_vesk(0, "", ""))
    count = max(1, (lines - len(vesk) - len(tail)) // per_module)
    for k in range(count):
        prev = "m%d" % (k - 1) if k > 0 else "lastmod"
        nxt = "m%d" % (k + 1) if k + 1 < count else "lastmod"
        vesk += module_vesk(k, prev, nxt)
        gnu += module_gnu(k, prev, nxt)
    # Comment lines bring the Vesk source to the exact size.
    vesk += ["; filler"] * max(0, lines - len(vesk) - len(tail))
    vesk += tail
    gnu += GNU_EPILOGUE.splitlines()
    return vesk, gnu


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    lines = int(sys.argv[1].lower().replace("k", "000").replace("m", "000000"))
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    vesk, gnu = generate(lines)
    (out / "prog.asm").write_text("\n".join(vesk) + "\n")
    (out / "prog.s").write_text("\n".join(gnu) + "\n")


if __name__ == "__main__":
    main()
