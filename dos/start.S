/* Start-up of NEOCAP.COM. DOS loads the file at offset 0x100 of a segment that CS, DS, ES and SS
   all name, with SP near the segment's top. The C++ code addresses memory through 32-bit
   registers, so their high halves are cleared first; then the BSS is zeroed, the math
   coprocessor is probed and set to round to 53 bits, and the calculator runs. Its status goes
   back to DOS through INT 21h function 4Ch. */
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cld
        movzwl  %sp, %esp
        xorl    %ebp, %ebp

        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        /* Without a coprocessor FNINIT and FNSTSW do nothing and the word keeps its pattern. */
        fninit
        movw    $0x5a5a, probe
        fnstsw  probe
        cmpb    $0, probe
        jne     no_coprocessor
        fnstcw  probe
        movw    probe, %ax
        andw    $0x103f, %ax
        cmpw    $0x003f, %ax
        jne     no_coprocessor

        /* Precision control 53 bits, round to nearest, every exception masked. */
        fldcw   double_precision
        calll   neocap_dos_main
exit:
        movb    $0x4c, %ah
        int     $0x21

no_coprocessor:
        movw    $0x4000, %ax
        movw    $2, %bx
        movw    $no_coprocessor_message_end - no_coprocessor_message, %cx
        movw    $no_coprocessor_message, %dx
        int     $0x21
        movb    $1, %al
        jmp     exit

        .section .rodata
double_precision:
        .word   0x027f
no_coprocessor_message:
        .ascii  "neocap: needs a math coprocessor (387 or later)\r\n"
no_coprocessor_message_end:

        .section .bss
probe:
        .word   0
