/* Start-up of NEOCAP.COM. DOS loads the file at offset 0x100 of a segment that CS, DS, ES and SS
   all name, with SP near the segment's top. The processor is checked first, in 8086 code: the C++
   code is 386 code. Then the high half of ESP is cleared (the compiled code addresses the stack
   through ESP) and EBP zeroed; no other register is assumed to hold anything. The BSS is zeroed
   and the calculator runs; its status goes back to DOS through INT 21h function 4Ch. */
#undef i386  /* the compiler predefines it as 1 */
        .code16
        .arch   i8086, nojumps
        .section .text.start, "ax"
        .globl _start
_start:
        cld
        /* FLAGS bits 12-15: an 8086 keeps them all set, a 286 in real mode all clear; a 386 lets
           them be cleared, and bit 14 (NT) be set. */
        pushf
        popw    %ax
        movw    %ax, %cx
        andw    $0x0fff, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      too_old
        movw    %cx, %ax
        orw     $0x4000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0x4000, %ax
        jz      too_old

        .arch   i386, nojumps
        .arch   .no87
        movzwl  %sp, %esp
        xorl    %ebp, %ebp

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        calll   neocap_dos_main
exit:
        movb    $0x4c, %ah
        int     $0x21

        .arch   i8086, nojumps
too_old:
        movw    $0x4000, %ax
        movw    $2, %bx
        movw    $too_old_message_end - too_old_message, %cx
        movw    $too_old_message, %dx
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21

        .section .rodata
too_old_message:
        .ascii  "neocap: needs a 386 or later\r\n"
too_old_message_end:
