A CHECK-NOT whose \s escape meets a line feed: the line-by-line search
used to miss the match and pass. The same expression inside one regex
block was always found.
@@ run trovex a.chk --input-file in.txt; echo "a $?"; trovex b.chk --input-file in.txt 2>/dev/null; echo "b $?"
@@ file a.chk
CHECK-NOT: foo{{\s}}bar
@@ file b.chk
CHECK-NOT: {{foo\sbar}}
@@ file in.txt
foo
bar
@@ stdout
a 1
b 1
@@ stderr
a.chk:1:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: foo{{\s}}bar
           ^
in.txt:1:1: note: found here
foo
^~~

Input file: in.txt
Check file: a.chk

-dump-input=help explains the following input dump.

Input was:
<<<<<<
       1: foo 
not:1     !~~~ error: no match expected
       2: bar 
not:1     ~~~
>>>>>>
