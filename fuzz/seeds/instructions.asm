; Instruction forms and operand errors.
        setcpu  "ATMEGA16"
        nop
        clc
        sei
        sleep
        wdr
        add     r1, r2
        adc     r3, r4
        sub     r16, #5
        and     r16, r17
        or      r16, #$F0
        mov     r16, #5
        mov     r5, #5
        cp      r16, r17
        cpc     r1, r2
        cpse    r1, r2
        com     r5
        neg     r5
        swap    r5
        asr     r5
        lsr     r5
        ror     r5
        lsl     r5
        rol     r5
        clr     r5
        tst     r5
        tst     x
        ser     r16
        inc     x
        dec     y
        adiw    z, #63
        sbiw    x, #1
        bset    #3
        bclr    #3
        bld     r1, #7
        bst     r1, #0
        sbrc    r16, #0
        sbrs    r16, #1
        sbic    $36, #3
        sbis    $36, 3
        cbi     $38, #1
        sbi     $38, #1
        in      r16, $3F
        out     $3F, r16
        mul     r1, r2
        muls    r16, r17
        mulsu   r16, r17
        fmul    r16, r24
        lpm
        lpm     r16, z+
        elpm    r16, z
        push    x, r0
        pop     r0, x
        sbr     r16, #$0F
        cbr     r16, #$0F
        ld      r16, y+5
        ld      z+63, r0
        ld      x+5, r0
        ld      r16, 100
        ld      r16, -x
        ld      -y, r16
        ld      r16, x+
        ldw     x, #$1234
        ldw     r25:r24, r1:r0
        movw    r25:r24, r1:r0
        ldi     r16, 255
        ijmp
        icall
        eijmp
        break
        spm
        ret
        reti
        xor     r1, r1
        sipc    $36, #3
        sopc    $36, #3
pina    ds_in
porta   ds_out
        setcpu  "ATTINY11"
        inc     x
        setcpu  "nonsense"
