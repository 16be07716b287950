;@opt seoiwulxd
; Option controls and output registrations.
flag    optionbool 10, 20, "Use fast mode", 1
speed   optionint 10, 40, "Speed", 9600
gain    optionfloat 10, 60, "Gain", 1.5
mode    optionlist 10, 80, "Mode", "slow", "fast", "auto"
        optionsize 120
        output_intel "out.hex", 0, 16
        output_bin "out.bin", 0, 16
        output_srec "out.s19", 0, 16
        output_motorola "out.s19", 0, 32
        output_db "out.inc", 0, 16
        output_unit "unit.pas", "unit", "data", "comment", 0, 16
        export_sym "out.sym", 0
        variable_def "vars.txt"
        highlight = 0
        highlight "word", "other"
        db      flag, speed, mode
        org     $100
        db      017, 1
        ds_in
x1      reg     r16
x2      reg     17
        ldi     x1, #1
