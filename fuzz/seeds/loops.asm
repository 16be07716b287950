; Assembly-time loops of every form.
        loop    3
        db      1
        lend
        loop    0
        db      2
        endl
        for     i = 1 to 10 step 3
        db      i
        next
        for     f = 0.0 to 1.0 step 0.25
        df      f
        fend
        for     j = 5 to 1 step -2
        db      j
        next
n       =       0
        repeat
n       =       n + 1
        until   n >= 4
        while   n > 0
n       =       n - 1
        wend
        while   0
        while   1
        wend
        endw
        until   1
        lend
        next
        for     k = 1 to 3
