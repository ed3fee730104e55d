/* The common path of every late-bound function's first call (i686): the stub has put the
 * function's record in %eax. The registers a call may pass arguments in (%ecx and %edx, for
 * fastcall and thiscall) are kept; the arguments on the stack are untouched, so the jump
 * continues the original call as if it had gone to the function directly. */
	.text
	.globl	__late_bind_thunk
	.p2align 4
__late_bind_thunk:
	pushl	%ecx
	pushl	%edx
	pushl	%eax
	call	_LateBindResolve
	addl	$4, %esp
	popl	%edx
	popl	%ecx
	jmp	*%eax
