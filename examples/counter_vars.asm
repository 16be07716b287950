; Counts up in RAM and shows the count on port B: an ATmega88 at 8 MHz. The counters are RAM
; variables, so the workbench's "Vars" page can watch them while the board runs (the rows it
; shows are kept in counter_vars.txt beside this file). The last two blocks tell the Write AVR
; button what to do: a 5 V supply, the program, the EEPROM table and the fuses.

        setcpu  "atmega88"
        variable_def "counter_vars.txt"

; The I/O registers, by their data-space addresses.
        org     $24
DDRB    ds_out
PORTB   ds_out
        org     $5D
SPL     ds_out
SPH     ds_out

RAMEND  equ     $04FF

; RAM variables: dv reserves their bytes and records their sizes.
        org     $100
count   dv      2                       ; 16-bit counter, low byte first
laps    dv      1                       ; times count has wrapped
banner  dv      6                       ; "Count" and a zero
stamp   dv      5                       ; five bytes the host may write

        org     0
reset:  ldw     r17:r16, #RAMEND
        out     SPL, r16
        out     SPH, r17
        ldi     r16, #$FF
        out     DDRB, r16               ; all of port B drives
        ldw     X, #banner              ; copy the banner text into RAM
        ldw     Z, #message * 2
copy:   lpm     r16, Z+
        ld      X+, r16
        tst     r16
        brne    copy
        clr     r24
        clr     r25
        ld      laps, r24

count_up:
        adiw    r24, #1
        ld      count, r24
        ld      count + 1, r25
        out     PORTB, r25
        brne    count_up
        ld      r16, laps
        inc     r16
        ld      laps, r16
        rjmp    count_up

message: db     "Count", 0
code_end:

; EEPROM: a table the program may read later.
        org     $100000
ee_start:
        db      $12, $34, $56, $78
ee_end:

; Fuses: a flag byte, then the value, for low, high, extended and lock.
        org     $200000
        db      1, $E2                  ; low: internal 8 MHz oscillator, no clock division
        db      1, $DD                  ; high: brown-out at 2.7 V
        db      0, 0                    ; extended: left alone
        db      0, 0                    ; lock: left alone

; Programmer settings.
        org     $300000
        df      5.0                     ; supply voltage
        db      8                       ; programming speed
        db      1                       ; write the EEPROM
        db      0, 0                    ; no calibration implant
        org     $300010
        db      $88                     ; device type (shown, not used)
        org     $300020
        dl      code_end                ; flash bytes to write
        dl      ee_end - ee_start       ; EEPROM bytes to write
