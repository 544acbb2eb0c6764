The asm and hex sets, given as one comma list, and a rule of one's own
with --var.
@@ file f.s
	jmp	.LBB0_3
.LBB0_3:
	call	0x7ffd1234abcd
	mov	r7, r9
	mov	r9, r7
@@ run trovex-suite generate --rules asm,hex --var 'R=r[0-9]+' --input-file f.s > f.check && trovex f.check --input-file f.s && cat f.check
@@ stdout
CHECK: jmp [[LBL_0:\.L[A-Za-z_]*[0-9][0-9_]*]]
CHECK-NEXT: [[LBL_0]]:
CHECK-NEXT: call [[ADDR_0:0[xX][0-9a-fA-F]{8,}|[0-9a-fA-F]{8,}]]
CHECK-NEXT: mov [[R_0:r[0-9]+]], [[R_1:r[0-9]+]]
CHECK-NEXT: mov [[R_1]], [[R_0]]
