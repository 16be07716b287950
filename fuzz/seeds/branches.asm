; Branches that grow into their long form, self-sizing jumps and calls.
        setcpu  "m128"
top:    breq    far
        brne    top
        brcs    near
near:   rjmp    near
        rjmp    top
        jmp     $1234
        call    far
        jp      far
        bra     top
        bsr     far
        brbs    #1, top
        brbc    #1, top
        loop    100
        nop
        lend
far:    ret
        rjmp    5
        breq    far + 1
        jmp     $800000
