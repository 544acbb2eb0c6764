A "{" that cannot start a repetition count matches itself, so "{{{.*}}}"
around a text in braces works: the regex block there is "{.*".
@@ run
trovex check.txt --input-file input.txt
@@ file check.txt
CHECK: attributes #0 = {{{.*}} noreturn {{.*}}}
CHECK: !{{{.*}}}
CHECK: {{.*}}{{{ i64, i16 }}}
@@ file input.txt
attributes #0 = { cold noreturn nounwind }
!{!1, !2}
%pair = type { i64, i16 }
@@ status 0
