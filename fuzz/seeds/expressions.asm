; Expressions, functions and symbol kinds.
ten     equ     10
name    =       "hello"
ratio   =       2.5
mask    equ     (1 << 7) | %0101 1100 & $0F
count   :=      ten * 3 / 2 - -7 % 2
        db      low 1234 + 1, high $ABCD, word $12345 >> 4
        db      name[2..4], length(name), "A" + 1, 'x'
        dw      round(ratio), int(-2.7) * 10, abs(-5), 017q, 101b, 0ffh, 0x1F, 0rXIV
        dl      sum_flash(0, 4), xor_flash(0, 2), bitmap(".HL..111", 1), invbitmap(".HL..111", 1)
        db      def ten, enabled ten, referenced nowhere, ::ten
        veskprint sqrt(2.0), sin(1), cos(0.5), tan(0.1), asin(0.5), acos(0.5), atan(1)
        veskprint log(100), ln(2.7), exp(1), frac(-2.75), flt(3), morse("SOS"), roman(1999)
        veskprinthex inttopmid(123456), pmidtoint(inttopmid(42)), rand, not 0, !1, inv 5
        veskprintroman 14, 3999
        if "abc" = "ABC" && ten >= 10 || ratio <> 2.5
        db 1
        endif
        rand    7
        db      1 / 0
        db      $ - ., *
