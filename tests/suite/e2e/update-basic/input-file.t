A trovex stage that reads --input-file F or "< F" (with no stage before it,
or after "&&") takes F's content as the output.
@@ run unset CI; trovex-suite update t.ll; echo "[$?]"; cat t.ll
@@ file out1.txt
first output
@@ file out2.txt
second output
@@ file out3.txt
third output
@@ file t.ll
; RUN: trovex --input-file %S/out1.txt --check-prefix=ONE %s
; RUN: trovex --check-prefix=TWO %s < out2.txt
; RUN: cp out3.txt %t.out && trovex --check-prefix=THREE --input-file=%t.out %s
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
[0]
; RUN: trovex --input-file %S/out1.txt --check-prefix=ONE %s
; RUN: trovex --check-prefix=TWO %s < out2.txt
; RUN: cp out3.txt %t.out && trovex --check-prefix=THREE --input-file=%t.out %s

; ONE: first output
; TWO: second output
; THREE: third output
