; Sends back every byte it receives on UART0: an ATmega128 at 16 MHz, 38400 baud.

        setcpu  "atmega128"

; UART0 and the stack pointer, by their data-space addresses.
        org     $29
UBRR0L  ds_out
UCSR0B  ds_out
UCSR0A  ds_in
UDR0    ds_out
        org     $5D
SPL     ds_out
SPH     ds_out

RXC0    equ     7                       ; UCSR0A: a byte has arrived
UDRE0   equ     5                       ; UCSR0A: the transmitter can take a byte
RXEN0   equ     4
TXEN0   equ     3
UBRR    equ     16000000 / (16 * 38400) - 1
RAMEND  equ     $10FF

        org     0
reset:  ldw     r17:r16, #RAMEND
        out     SPL, r16
        out     SPH, r17
        ldi     r16, #UBRR
        out     UBRR0L, r16
        ldi     r16, #(1 << RXEN0) | (1 << TXEN0)
        out     UCSR0B, r16

echo:   rcall   receive
        rcall   transmit
        rjmp    echo

; r16 := the next byte received.
receive:
        sipc    UCSR0A, #RXC0           ; nothing yet: wait
        rjmp    got
        rjmp    receive
got:    in      r16, UDR0
        ret

; Sends r16 once the transmitter is free.
transmit:
        sipc    UCSR0A, #UDRE0
        rjmp    free
        rjmp    transmit
free:   out     UDR0, r16
        ret
code_end:

        output_intel "uart_echo.hex", 0, code_end
