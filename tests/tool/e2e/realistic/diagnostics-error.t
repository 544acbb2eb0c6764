An unexpected error line between the warnings summary and the notes
summary: the NOT directive fails with a "!" marker.
@@ run trovex diag.check --input-file diag.out --implicit-check-not=fatal
@@ file diag.check
CHECK-DAG: warning: unused variable 'tmp'
CHECK-DAG: warning: unused variable 'idx'
CHECK:     [[#WARNINGS:]] warnings generated.
CHECK-NOT: error
CHECK:     [[#WARNINGS-2]] notes generated.
@@ file diag.out
main.c:12:7: warning: unused variable 'idx' [-Wunused-variable]
main.c:9:7: warning: unused variable 'tmp' [-Wunused-variable]
main.c:20:3: warning: implicit conversion loses precision [-Wconversion]
3 warnings generated.
main.c:30:1: error: expected ";"
1 notes generated.
@@ status 1
@@ stderr
diag.check:4:12: error: CHECK-NOT: excluded string found in input
CHECK-NOT: error
           ^
diag.out:5:14: note: found here
main.c:30:1: error: expected ";"
             ^~~~~

Input file: diag.out
Check file: diag.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
       1: main.c:12:7: warning: unused variable 'idx' [-Wunused-variable] 
       2: main.c:9:7: warning: unused variable 'tmp' [-Wunused-variable] 
       3: main.c:20:3: warning: implicit conversion loses precision [-Wconversion] 
       4: 3 warnings generated. 
       5: main.c:30:1: error: expected ";" 
not:4                  !~~~~                error: no match expected
       6: 1 notes generated. 
>>>>>>
