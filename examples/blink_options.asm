; The blinking LED of blink.asm with its variants on the Options page: which pin drives the LED,
; how long each half of the blink lasts, and whether the LED starts lit. Tick, pick and type on the
; page, then assemble again: the source is not edited. The "Lit at reset" box stands beside the
; Assemble button.

        setcpu  "atmega128"

        org     $36
PINB    ds_in
DDRB    ds_out
PORTB   ds_out
        org     $5D
SPL     ds_out
SPH     ds_out

LED     OPTIONLIST   10, 10, "LED pin on port B", "PB5", "PB6", "PB7"
ROUNDS  OPTIONINT    10, 40, "Delay rounds (65536 steps each)", 15
        optionsize   0
LIT     OPTIONBOOL   0, 0, "Lit at reset", 0

PIN     equ     LED + 5
RAMEND  equ     $10FF

        org     0
reset:  ldi     r16, #low(RAMEND)
        out     SPL, r16
        ldi     r16, #high(RAMEND)
        out     SPH, r16
        sbi     DDRB, #PIN
        if      LIT
        sbi     PORTB, #PIN
        endif

blink:  rcall   delay
        sopc    PORTB, #PIN
        rjmp    off
        sbi     PORTB, #PIN
        rjmp    blink
off:    cbi     PORTB, #PIN
        rjmp    blink

delay:  ldi     r18, #ROUNDS
outer:  ldw     r25:r24, #0
inner:  sbiw    r24, #1
        brne    inner
        dec     r18
        brne    outer
        ret
code_end:

        output_intel "blink_options.hex", 0, code_end
