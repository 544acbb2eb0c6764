Real compiler output (g++ -S -O2 of a few functions), one block per function
with assembler labels as variables: the first update writes checks that pass,
and a second update, in either mode, changes no byte.
@@ run unset CI; trovex-suite update --rules asm --label '^[_a-zA-Z][_a-zA-Z0-9]*:' t.s > /dev/null; echo "[$?]"; grep -c 'CHECK-LABEL:' t.s; cp t.s first.s; trovex-suite update t.s; trovex-suite update --mode=all t.s; cmp first.s t.s && echo same
@@ file f.cpp
int add(int a, int b) { return a + b; }
long sum(const long *v, int n) { long s = 0; for (int i = 0; i < n; ++i) s += v[i]; return s; }
int pick(int x) { switch (x) { case 0: return 7; case 1: return 9; case 2: return 4; case 3: return 1; default: return -1; } }
@@ file t.s
# RUN: g++ -S -O2 -fno-asynchronous-unwind-tables -o - %S/f.cpp | trovex %s
@@ stdout
[0]
3
t.s: unchanged
0 updated, 1 unchanged, 0 failed
t.s: unchanged
0 updated, 1 unchanged, 0 failed
same
