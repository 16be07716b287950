; IF and SWITCH blocks, taken and skipped, nested and broken.
        if      0
        db      1
        elif    1
        db      2
        else
        db      3
        endif
        if      1
        if      0
        db      4
        endif
        else
        db      5
        else
        endif
        switch  5
        case    1 .. 9
        db      6
        endcase
        case    5
        db      7
        default
        db      8
        endswitch
        switch  "abc"
        case    "ABC"
        db      9
        case    1 .. 3
        endswitch
        switch  2.5
        case    2.5
        db      10
        case    5
        endcase
        endswitch
        endif
        else
        case    1
        endcase
