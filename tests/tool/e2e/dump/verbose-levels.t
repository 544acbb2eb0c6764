-v adds good matches and notes without a marker (captures, substitutions);
-vv adds the NOT search ranges that found nothing (X in green). A passing
run with -dump-input=always keeps status 0.
@@ run trovex t.check --input-file t.in -dump-input=always -v 2>&1 | sed -n '/^<<<<<</,$p'; trovex t.check --input-file t.in -dump-input=always -vv 2>&1 | sed -n '/^<<<<<</,$p'
@@ file t.check
CHECK: [[#X:]] apples
CHECK-NOT: pears
CHECK: [[#X+1]] bananas
@@ file t.in
3 apples
4 bananas
@@ stdout
<<<<<<
           1: 3 apples 
check:1'0     ^~~~~~~~
check:1'1     ^         captured var "X"
           2: 4 bananas 
check:3'0     ^~~~~~~~~
check:3'1                with "X+1" equal to "4"
>>>>>>
<<<<<<
           1: 3 apples 
check:1'0     ^~~~~~~~
check:1'1     ^         captured var "X"
not:2                 X
           2: 4 bananas 
check:3'0     ^~~~~~~~~
check:3'1                with "X+1" equal to "4"
>>>>>>
