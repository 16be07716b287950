; Data directives of every kind.
        noflow
table:  db      1, 2, 3, "text", 300, -1
        dw      "AB", $1234, table
        dl      $12345678, -1
        defb    1
        defw    2
        defl    3
        ds      4
        ds      2, $AA
buf     dv      16
        dv      2, 0
        dbxo    1
        dbx     $55, 0, 0, "key"
        df      1, 2.5, -0.125
        dg      XX..XX.. ---xxx__
        pb      5
        pw      $1234
        pl      $12345678
        align   4
        space   8
        watcharea $10, 8
        disp    $100
        db      ., .
        disp    0
        setinstset $FFFF
        setiooffset $20
        veskprint "done ", 1, 2.5
        veskerror "bad value ", 5
        veskerrorhex "at ", 4096
        db      1,
