--rules ir with --label: each function is a LABEL block, its values become
captures then uses numbered from 0 in each block; a label's own values are
{{...}} blocks, since labels take no variables.
@@ file f.ll
define i32 @f(i32 %0) #0 {
  %2 = add i32 %0, 1
  %3 = mul i32 %2, %2, !dbg !7
  ret i32 %3
}
define i32 @g() {
  %1 = call i32 @f(i32 7)
  ret i32 %1
}
@@ run trovex-suite generate --rules ir --label '^define ' --input-file f.ll > f.check && trovex f.check --input-file f.ll && cat f.check
@@ stdout
CHECK-LABEL: define i32 @f(i32 {{%[0-9]+}}) {{#[0-9]+}} {
CHECK-NEXT: [[V_0:%[0-9]+]] = add i32 [[V_1:%[0-9]+]], 1
CHECK-NEXT: [[V_2:%[0-9]+]] = mul i32 [[V_0]], [[V_0]], !dbg [[MD_0:![0-9]+]]
CHECK-NEXT: ret i32 [[V_2]]
CHECK-NEXT: }

CHECK-LABEL: define i32 @g() {
CHECK-NEXT: [[V_0:%[0-9]+]] = call i32 @f(i32 7)
CHECK-NEXT: ret i32 [[V_0]]
CHECK-NEXT: }
