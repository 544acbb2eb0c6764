	.file	"vector.c"
	.text
	.p2align 4
	.globl	dot
	.type	dot, @function
dot:
	movq	(%rdi), %rax
	movq	8(%rdi), %rdx
	imulq	(%rsi), %rax
	imulq	8(%rsi), %rdx
	addq	%rdx, %rax
	movq	16(%rdi), %rdx
	imulq	16(%rsi), %rdx
	addq	%rdx, %rax
	ret
	.size	dot, .-dot
	.p2align 4
	.globl	scale
	.type	scale, @function
scale:
	movq	(%rdi), %rax
	imulq	%rsi, %rax
	movq	%rax, (%rdi)
	movq	8(%rdi), %rax
	imulq	%rsi, %rax
	imulq	16(%rdi), %rsi
	movq	%rax, 8(%rdi)
	movq	%rsi, 16(%rdi)
	ret
	.size	scale, .-scale
	.p2align 4
	.globl	popcount_loop
	.type	popcount_loop, @function
popcount_loop:
	xorl	%edx, %edx
	testl	%edi, %edi
	je	.L4
	.p2align 4,,10
	.p2align 3
.L6:
	leal	-1(%rdi), %eax
	addl	$1, %edx
	andl	%eax, %edi
	jne	.L6
.L4:
	movl	%edx, %eax
	ret
	.size	popcount_loop, .-popcount_loop
	.ident	"GCC: (Debian 12.2.0-14+deb12u1) 12.2.0"
	.section	.note.GNU-stack,"",@progbits
