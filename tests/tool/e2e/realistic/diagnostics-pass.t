Compiler warnings in any order (DAG), a numeric capture reused in an
expression, NOT and an implicit NOT; -vv with an always dump shows every
record, the implicit end-of-file check included.
@@ run trovex diag.check --input-file diag.out --implicit-check-not=fatal -vv -dump-input=always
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
1 notes generated.
@@ stderr

Input file: diag.out
Check file: diag.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
            1: main.c:12:7: warning: unused variable 'idx' [-Wunused-variable] 
dag:2                       ^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
not:imp1'0     X~~~~~~~~~~~~
            2: main.c:9:7: warning: unused variable 'tmp' [-Wunused-variable] 
dag:1                      ^~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
            3: main.c:20:3: warning: implicit conversion loses precision [-Wconversion] 
            4: 3 warnings generated. 
check:3'0      ^~~~~~~~~~~~~~~~~~~~~
check:3'1      ^                      captured var "WARNINGS"
not:imp1'1                          X
not:4                               X
            5: 1 notes generated. 
check:5'0      ^~~~~~~~~~~~~~~~~~
check:5'1                          with "WARNINGS-2" equal to "1"
not:imp1'2                       X
            6: 
eof:5          ^
>>>>>>
