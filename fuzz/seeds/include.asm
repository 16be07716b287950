; Includes served from memory and binary imports from the case's folder.
        include "defs.inc"
        include "sub\nested.inc"
        include "missing.inc"
        include "include.asm"
        include_bin "ten.bin"
        include_bin "ten.bin", $200, 4, 8
        import_bin "ten.bin", , 2
        include_bin "empty.bin"
        include_bin "nowhere.bin"
        db      value
;@file defs.inc
value   equ     42
        include "defs.inc"
        db      value
;@file sub/nested.inc
        nop
        end
        db      1
;@file ten.bin
0123456789
;@file empty.bin
