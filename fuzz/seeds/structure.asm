; Segments, structures, ORG, procedures and block comments.
        segment code = 0, $1000
        segment data = $800100, $100
        segment code
        org     $20, 2
start:  nop
        segment data
var1:   ds      2
        segment code
        struct  4
a:      ds      2
b:      ds      1
        db      1
        send
        send
        (* a (* nested *) comment *)
        /* another /* one */ */
sub1    proc
loop:   dec     r16
        brne    loop
        retp
sub2    proc
        nop
        endp
        call    sub1
        rcall   sub2
::global: nop
        org     $40
        [ 1 + 2 ]
        align   8
        segment 5
        (* unclosed
