; Macros with parameters, local labels, nesting and keyword arguments.
store   macro   (reg, value)
        ldi     reg, #value
here:   sts     $100, reg
        mend
twice   macro   (op)
        [op]    r16
        [op]    r17
        mend
outer   macro   (a, b)
        store(r16, a)
        store(r17, {b, 1})
        mend
empty   macro   ()
        nop
        endm
        store(r16, 5)
        store(r18, $FF)
        twice("inc")
        outer(1, 2)
        empty()
        later(3)
later   macro   (x)
        db      x
        mend
        store(r16)
        store(r16, 1, 2)
        missing(1)
dup     macro   (a, a)
        mend
