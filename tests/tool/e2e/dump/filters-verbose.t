The four filters on one failing run with -v and context 0: all shows every
line; annotation-full the lines with any annotation, continuation lines
included; annotation only the lines where an annotation starts; error only
the lines where an error annotation starts. -v adds the good matches (^).
@@ run for f in all annotation-full annotation error; do trovex t.check --input-file t.in -v -dump-input-filter=$f -dump-input-context=0 2>&1 | sed -n '/^<<<<<</,$p'; done
@@ file t.check
CHECK: one
CHECK: four
CHECK: zzz
@@ file t.in
one
x1
x2
x3
x4
four
y1
y2
y3
y4
@@ stdout
<<<<<<
         1: one 
check:1     ^~~
         2: x1 
         3: x2 
         4: x3 
         5: x4 
         6: four 
check:2     ^~~~
check:3         X error: no match found
         7: y1 
check:3     ~~~
         8: y2 
check:3     ~~~
         9: y3 
check:3     ~~~
        10: y4 
check:3     ~~~
>>>>>>
<<<<<<
         1: one 
check:1     ^~~
         .
         .
         .
         6: four 
check:2     ^~~~
check:3         X error: no match found
         7: y1 
check:3     ~~~
         8: y2 
check:3     ~~~
         9: y3 
check:3     ~~~
        10: y4 
check:3     ~~~
>>>>>>
<<<<<<
         1: one 
check:1     ^~~
         .
         .
         .
         6: four 
check:2     ^~~~
check:3         X error: no match found
         .
         .
         .
>>>>>>
<<<<<<
         .
         .
         .
         6: four 
check:2     ^~~~
check:3         X error: no match found
         .
         .
         .
>>>>>>
