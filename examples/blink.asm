; Blinks an LED on port B, bit 5.
        ldi     r16,#$20
loop:   rjmp    loop
