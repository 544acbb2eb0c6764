The largest count is accepted and fails cleanly when the input runs out;
one more is an invalid count.
@@ run trovex max.chk --input-file in.txt --dump-input=never; echo "max $?"; trovex over.chk --input-file in.txt; echo "over $?"
@@ file max.chk
CHECK-COUNT-2147483647: x
@@ file over.chk
CHECK-COUNT-2147483648: x
@@ file in.txt
x
x
@@ stdout
max 1
over 2
@@ stderr
max.chk:1:25: error: CHECK-COUNT: expected string not found in input (3 out of 2147483647)
CHECK-COUNT-2147483647: x
                        ^
in.txt:2:2: note: scanning from here
x
 ^
over.chk:1:23: error: invalid count in -COUNT specification on prefix 'CHECK'
CHECK-COUNT-2147483648: x
                      ^
