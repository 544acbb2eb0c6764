The IR example catches a loop that steps by two: the NEXT after the
sum no longer matches.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && sed "s/%i, 1$/%i, 2/" ir-functions.ll | trovex --enable-var-scope ir-functions.check --dump-input=never
@@ status 1
@@ stderr
ir-functions.check:40:13: error: CHECK-NEXT: expected string not found in input
CHECK-NEXT: [[I_NEXT]] = add nuw i64 [[I]], 1
            ^
<stdin>:57:37: note: scanning from here
 %sum.next = add nsw i64 %sum, %conv
                                    ^
<stdin>:57:37: note: with "I_NEXT" equal to "%i\\.next"
 %sum.next = add nsw i64 %sum, %conv
                                    ^
<stdin>:57:37: note: with "I" equal to "%i"
 %sum.next = add nsw i64 %sum, %conv
                                    ^
<stdin>:58:8: note: possible intended match here
 %i.next = add nuw i64 %i, 2
       ^
