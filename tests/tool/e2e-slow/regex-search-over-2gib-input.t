The engine's offsets are 32-bit: an expression searched over more than
2 GiB once matched nothing, so CHECK-NOT passed. Such texts are searched in
windows of whole lines: a match in the first line, and one in a line that
starts past 2 GiB, are found. An expression that may match across lines,
or a line longer than the offsets reach, gives a clear error with status 2.
@@ run printf 'BAD\n' > first; truncate -s 2200000004 first; truncate -s 2100000000 late; printf '\n' >> late; truncate -s 2300000000 late; printf '\nBAD\n' >> late; truncate -s 2200000000 long; printf '\nBAD\n' >> long; for f in first late; do trovex r.chk --input-file $f -dump-input=never 2>err.txt; echo "$f $?"; head -n 1 err.txt; done; trovex r.chk --input-file long -dump-input=never; echo "long $?"; trovex span.chk --input-file first -dump-input=never; echo "span $?"; rm -f first late long
@@ file r.chk
CHECK-NOT: {{BAD|QQQ}}
@@ file span.chk
CHECK-NOT: {{BAD[[:space:]]QQQ}}
@@ stdout
first 1
r.chk:1:12: error: CHECK-NOT: excluded string found in input
late 1
r.chk:1:12: error: CHECK-NOT: excluded string found in input
long 2
span 2
@@ stderr
r.chk:1:12: error: unable to search input: a line of 2200000000 bytes is longer than the 2147483646 bytes the regular-expression engine can search
CHECK-NOT: {{BAD|QQQ}}
           ^
span.chk:1:12: error: unable to search input: the text of 2200000004 bytes is longer than the 2147483646 bytes the regular-expression engine can search, and the expression may match across lines
CHECK-NOT: {{BAD[[:space:]]QQQ}}
           ^
