; Writes a row of bytes from flash as hexadecimal text on UART0, each digit looked up in a table,
; then stops: an ATmega128 at 16 MHz, 38400 baud.

        setcpu  "atmega128"

        org     $29
UBRR0L  ds_out
UCSR0B  ds_out
UCSR0A  ds_in
UDR0    ds_out
        org     $5D
SPL     ds_out
SPH     ds_out

UDRE0   equ     5
TXEN0   equ     3
UBRR    equ     16000000 / (16 * 38400) - 1
RAMEND  equ     $10FF

        org     0
reset:  ldw     r17:r16, #RAMEND
        out     SPL, r16
        out     SPH, r17
        ldi     r16, #UBRR
        out     UBRR0L, r16
        ldi     r16, #1 << TXEN0
        out     UCSR0B, r16

        ldw     y, #bytes               ; Y walks the bytes, Z reads flash
        ldi     r20, #bytes_end - bytes
next_byte:
        ldw     z, y
        lpm     r21, z+
        ldw     y, z
        mov     r22, r21
        swap    r22
        rcall   put_digit               ; high nibble
        mov     r22, r21
        rcall   put_digit               ; low nibble
        dec     r20
        brne    next_byte
        ldi     r16, #13
        rcall   transmit
        ldi     r16, #10
        rcall   transmit
        cli                             ; done: sleep with interrupts off ends a simulation
        sleep
        rjmp    reset

; Sends the hexadecimal digit of the low nibble of r22.
put_digit:
        and     r22, #$0F
        ldw     z, #digits
        add     r30, r22
        clr     r23
        adc     r31, r23
        lpm     r16, z
        ; falls through into transmit

; Sends r16 once the transmitter is free.
transmit:
        sipc    UCSR0A, #UDRE0
        rjmp    free
        rjmp    transmit
free:   out     UDR0, r16
        ret

digits: db      "0123456789ABCDEF"
bytes:  db      $DE, $AD, $BE, $EF, $01, $23, $45, $67
bytes_end:

        output_intel "table_lookup.hex", 0, bytes_end
