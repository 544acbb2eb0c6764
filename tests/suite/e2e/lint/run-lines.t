Without --check-prefix the prefixes come from the checked RUN lines (those
whose trovex stage checks the file itself), each RUN line's on its own. The
RUN lines are read, never run. Reported as well: a prefix a RUN line names
that no directive uses (unless that RUN line allows unused prefixes or
expects the check to fail), the first directive of each prefix no RUN line
names, and a -D variable no pattern of that run uses.
@@ run trovex-suite lint test.ll
@@ file test.ll
; RUN: sh gen.sh -O1 | trovex %s --check-prefixes=COMMON,O1 \
; RUN:     -DWIDTH=32 -DUNUSED=1
; RUN: sh gen.sh -O2 | trovex %s --check-prefixes=COMMON,O2,O2X
; RUN: sh gen.sh -O3 | trovex %s --check-prefixes=COMMON,O3 --allow-unused-prefixes
; RUN: sh gen.sh -Oz | not trovex %s --check-prefix=OZ
; RUN: sh gen.sh -O0 | trovex other.check
define i32 @f() {
; COMMON-LABEL: define i32 @f
; O1-NEXT: ret i[[WIDTH]] 0
; O2-NXT: ret i32 1
; O4-NEXT: ret i32 4
; O4-SAME: again
; COM: O5-NEXT: a comment
  ret i32 0
}
@@ status 1
@@ stdout
test.ll:2:23: error: variable 'UNUSED' defined with -D on this RUN line is used by no pattern
; RUN:     -DWIDTH=32 -DUNUSED=1
                      ^
test.ll:3:58: error: prefix 'O2' named on this RUN line is used by no directive of the file
; RUN: sh gen.sh -O2 | trovex %s --check-prefixes=COMMON,O2,O2X
                                                         ^
test.ll:3:61: error: prefix 'O2X' named on this RUN line is used by no directive of the file
; RUN: sh gen.sh -O2 | trovex %s --check-prefixes=COMMON,O2,O2X
                                                            ^
test.ll:10:3: error: 'O2-NXT:' looks like a directive of prefix 'O2' but is read as plain text; did you mean 'O2-NEXT:'?
; O2-NXT: ret i32 1
  ^
test.ll:11:3: error: 'O4-NEXT:' is a directive of prefix 'O4', which no RUN line names: it checks nothing
; O4-NEXT: ret i32 4
  ^
