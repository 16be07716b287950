; Every instruction form the AVR decoder writes, with registers, immediates, bits, ports and
; distances at the ends of their ranges, then data for the DEFB, text, DEFW and DEFS writers.
; The round-trip tests assemble it, disassemble the image and assemble the output again.

        setcpu  "atmega128"

buffer  equ     $0100
pointer reg     r26

        org     0
start:  nop
        jmp     start
        jmp     far_end
        call    start
        call    second_word             ; a target inside a four-byte instruction

; Two-register forms over the register ends and the named registers.
        movw    r1:r0, r3:r2
        movw    r31:r30, r27:r26
        movw    r17:r16, r25:r24
        movw    r29:r28, r23:r22
        muls    r16, r31
        muls    r24, r25
        mulsu   r16, r23
        fmul    r17, r22
        fmuls   r18, r21
        fmulsu  r23, r16
        mul     r0, r31
        mul     r31, r0
        cpc     r0, r31
        sbc     r15, r16
        add     r16, r15
        cpse    r25, r26
        cp      r26, r25
        sub     r31, r31
        adc     r1, r30
        and     r2, r29
        eor     r3, r28
        or      r4, r27
        mov     r16, r31
        mov     r16, r15
        mov     r0, r0
        lsl     r17
        rol     r18
        tst     r19
        clr     r20

; Upper-register immediates and LDI.
        cp      r16, #$1F
        sbc     r31, #0
        sub     r20, #$FF
        or      r21, #$80
        and     r22, #$0F
        ldi     r16, #0
        ldi     r31, #255
        ser     r25
        sbr     r23, #$F0
        cbr     r24, #$0F

; Displacement loads and stores through Y and Z.
        ld      r0, y
        ld      r1, z
        ld      y, r2
        ld      z, r3
        ld      r16, y+1
        ld      r17, z+63
        ld      y+5, r18
        ld      z+32, r31
        ld      r24, y+8
        ld      z+7, r25

; Loads, stores, program loads and the stack.
second_word_site:
        ld      r0, buffer
second_word equ second_word_site + 2
        ld      $FFFF, r31
        ld      r16, z+
        ld      r17, -z
        ld      r18, y+
        ld      r19, -y
        ld      r20, x
        ld      r21, x+
        ld      r22, -x
        ld      z+, r23
        ld      -z, r24
        ld      y+, r25
        ld      -y, r26
        ld      x, r27
        ld      x+, r28
        ld      -x, r29
        lpm     r30, z
        lpm     r31, z+
        elpm    r0, z
        elpm    r15, z+
        push    r0
        push    r31
        pop     r16
        pop     r30

; One-operand instructions.
        com     r0
        neg     r31
        swap    r16
        inc     r17
        asr     r25
        lsr     r26
        ror     r27
        dec     r28

; The flag and control group.
        sec
        sez
        sen
        sev
        ses
        seh
        set
        sei
        clc
        clz
        cln
        clv
        cls
        clh
        clt
        cli
        ret
        reti
        sleep
        break
        wdr
        lpm
        elpm
        spm
        ijmp
        icall

; Word immediates over the four pairs and the ends of the range.
        adiw    r24, #0
        adiw    x, #63
        sbiw    y, #1
        sbiw    z, #32
        inc     x
        dec     z
        tst     y

; I/O bits and ports at the ends of the I/O range (addresses are in data space).
        cbi     $20, #0
        sbic    $3F, #7
        sbi     $21, #3
        sbis    $3E, #4
        in      r0, $20
        in      r31, $5F
        out     $5F, r16
        out     $20, r15

; Bit transfers and register-bit skips.
        bld     r0, #0
        bst     r31, #7
        sbrc    r16, #3
        sbrs    r25, #5

; Relative jumps and calls at both ends of their range, and to themselves.
near_back:
        rjmp    near_back
        rcall   near_back
        rjmp    far_forward             ; 4094 bytes ahead
        rcall   far_forward

; Every conditional branch, and BRBS/BRBC at the ends of the short range.
branch_back:
        brcs    branch_back
        breq    branch_back
        brmi    branch_back
        brvs    branch_back
        brlt    branch_back
        brhs    branch_back
        brts    branch_back
        brie    branch_back
        brcc    branch_forward
        brne    branch_forward
        brpl    branch_forward
        brvc    branch_forward
        brge    branch_forward
        brhc    branch_forward
        brtc    branch_forward
        brid    branch_forward
brbs_site:
        brbs    #0, brbs_site + 2 + 126
brbc_site:
        brbc    #7, brbc_site + 2 - 128
        ds      100, 0
branch_forward:
        nop
        ds      40, 0

; Words no instruction form covers: written back as data.
        dw      $0001, $00FF, $95F8, $9419, $FF08

        org     near_back + 4100
far_forward:
        rjmp    near_back + 6           ; 4096 bytes back
far_end:
        rcall   near_back + 8
code_end:

; Data for the data writers.
text:   db      "Vesk says ", $22, "hi", $22, 13, 10, 0
        db      "A line longer than forty characters; the writer's text lines end there", $7F, "~", 0
text_end:
bytes:  db      0, 1, $7F, $80, $FF, "A", 9
bytes_end:
words:  dw      start, far_end, code_end, text
words_end:
fill:   ds      16, $A5
fill_end:
