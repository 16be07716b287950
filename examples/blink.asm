; Blinks an LED on port B, bit 5, about twice a second: an ATmega128 at 16 MHz.

        setcpu  "atmega128"

; The I/O registers, named by placing labels on their data-space addresses. The declared
; directions let SIPC/SOPC check that a skip tests the kind of port it means to.
        org     $36
PINB    ds_in
DDRB    ds_out
PORTB   ds_out
        org     $5D
SPL     ds_out
SPH     ds_out

LED     equ     5
RAMEND  equ     $10FF

        org     0
reset:  ldi     r16, #low(RAMEND)
        out     SPL, r16
        ldi     r16, #high(RAMEND)
        out     SPH, r16
        sbi     DDRB, #LED              ; the LED pin drives

blink:  rcall   delay
        sopc    PORTB, #LED             ; LED off: skip to switching it on
        rjmp    off
        sbi     PORTB, #LED
        rjmp    blink
off:    cbi     PORTB, #LED
        rjmp    blink

; About 250 ms: 15 rounds of 65536 four-cycle steps.
delay:  ldi     r18, #15
outer:  ldw     r25:r24, #0
inner:  sbiw    r24, #1
        brne    inner
        dec     r18
        brne    outer
        ret
code_end:

        output_intel "blink.hex", 0, code_end
