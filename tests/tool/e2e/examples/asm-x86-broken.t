The assembly example catches a spill to the stack after the DAG group of
dot, and a call in popcount_loop that the implicit check forbids.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && sed -e "0,/^\taddq\t%rdx, %rax$/s//\tmovq\t%rdx, -8(%rsp)\n&/" -e "s/^\tje\t.L4$/&\n\tcall\tabort/" asm-x86.s | trovex asm-x86.check --implicit-check-not=call --dump-input=never
@@ status 1
@@ stderr
asm-x86.check:14:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: (%rsp)
           ^
<stdin>:11:15: note: found here
 movq %rdx, -8(%rsp)
              ^~~~~~
command line:1:22: error: CHECK-NOT: excluded string found in input
-implicit-check-not='call'
                     ^
<stdin>:39:2: note: found here
 call abort
 ^~~~
