/* The common path of every late-bound function's first call (x86_64): the stub has put the
 * function's record in %rax. The four argument registers and the four argument XMM registers
 * are kept, the arguments on the stack are untouched, and the jump continues the original call
 * as if it had gone to the function directly. */
	.text
	.globl	__late_bind_thunk
	.p2align 4
	.seh_proc	__late_bind_thunk
__late_bind_thunk:
	pushq	%rcx
	.seh_pushreg	%rcx
	pushq	%rdx
	.seh_pushreg	%rdx
	pushq	%r8
	.seh_pushreg	%r8
	pushq	%r9
	.seh_pushreg	%r9
	subq	$0x68, %rsp
	.seh_stackalloc	0x68
	movdqa	%xmm0, 0x20(%rsp)
	.seh_savexmm	%xmm0, 0x20
	movdqa	%xmm1, 0x30(%rsp)
	.seh_savexmm	%xmm1, 0x30
	movdqa	%xmm2, 0x40(%rsp)
	.seh_savexmm	%xmm2, 0x40
	movdqa	%xmm3, 0x50(%rsp)
	.seh_savexmm	%xmm3, 0x50
	.seh_endprologue
	movq	%rax, %rcx
	call	LateBindResolve
	movdqa	0x20(%rsp), %xmm0
	movdqa	0x30(%rsp), %xmm1
	movdqa	0x40(%rsp), %xmm2
	movdqa	0x50(%rsp), %xmm3
	addq	$0x68, %rsp
	popq	%r9
	popq	%r8
	popq	%rdx
	popq	%rcx
	jmp	*%rax
	.seh_endproc
