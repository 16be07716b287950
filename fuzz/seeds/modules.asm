; Generated benchmark program (150 lines): modules of routines and tables.
ram     equ     $0100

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

; module 0: mixes two values, stores them and walks its table
v0      equ     ram + 0
n0      equ     1
m0:     ldi     r16, #0
        ldi     r17, #3
        add     r16, r17
        ld      v0, r16
        ldi     r18, #n0
w0:     add     r16, r18
        dec     r18
        brne    w0
        call    m1
        call    lastmod
        ldi     r30, #low t0
        ldi     r31, #high t0
        lpm     r19, z+
        addk(r20, 0)
        delay(r21, 2)
        loop    2
        lsl     r16
        lend
        for     i = 0 to 1
        ld      v0 + i + 1, r16
        next
        ret
t0:     db      0, 3, 0, 3
        dw      $0000, 0

; module 1: mixes two values, stores them and walks its table
v1      equ     ram + 4
n1      equ     14
m1:     ldi     r16, #1
        ldi     r17, #10
        add     r16, r17
        ld      v1, r16
        ldi     r18, #n1
w1:     add     r16, r18
        dec     r18
        brne    w1
        call    m2
        call    m0
        ldi     r30, #low t1
        ldi     r31, #high t1
        lpm     r19, z+
        addk(r20, 5)
        delay(r21, 15)
        loop    2
        lsl     r16
        lend
        for     i = 0 to 1
        ld      v1 + i + 1, r16
        next
        ret
t1:     db      1, 10, 13, 11
        dw      $9E37, 1

; module 2: mixes two values, stores them and walks its table
v2      equ     ram + 8
n2      equ     27
m2:     ldi     r16, #2
        ldi     r17, #17
        add     r16, r17
        ld      v2, r16
        ldi     r18, #n2
w2:     add     r16, r18
        dec     r18
        brne    w2
        call    m3
        call    m1
        ldi     r30, #low t2
        ldi     r31, #high t2
        lpm     r19, z+
        addk(r20, 10)
        delay(r21, 28)
        loop    2
        lsl     r16
        lend
        for     i = 0 to 1
        ld      v2 + i + 1, r16
        next
        ret
t2:     db      2, 17, 26, 19
        dw      $3C6E, 2

; module 3: mixes two values, stores them and walks its table
v3      equ     ram + 12
n3      equ     40
m3:     ldi     r16, #3
        ldi     r17, #24
        add     r16, r17
        ld      v3, r16
        ldi     r18, #n3
w3:     add     r16, r18
        dec     r18
        brne    w3
        call    lastmod
        call    m2
        ldi     r30, #low t3
        ldi     r31, #high t3
        lpm     r19, z+
        addk(r20, 15)
        delay(r21, 41)
        loop    2
        lsl     r16
        lend
        for     i = 0 to 1
        ld      v3 + i + 1, r16
        next
        ret
t3:     db      3, 24, 39, 27
        dw      $DAA5, 3

; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
; filler
lastmod: ret
endcode:
        if      endcode > $40000
        output_intel "prog.hex", 0, $40000
        else
        output_intel "prog.hex", 0, endcode
        endif
