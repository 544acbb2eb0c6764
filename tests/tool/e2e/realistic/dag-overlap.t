Two DAG loads of the same register: the second may not reuse the first
match, which is shown as discarded under -vv before the failure.
@@ run trovex dag.check --input-file dag.in -vv
@@ file dag.check
CHECK-DAG: load [[PTR:%[0-9]+]]
CHECK-DAG: load [[PTR]]
CHECK: ret
@@ file dag.in
x = load %1
y = load %2
ret
@@ status 1
@@ stderr
dag.check:2:12: error: CHECK-DAG: expected string not found in input
CHECK-DAG: load [[PTR]]
           ^
dag.in:1:12: note: scanning from here
x = load %1
           ^
dag.in:1:12: note: with "PTR" equal to "%1"
x = load %1
           ^
dag.in:2:5: note: possible intended match here
y = load %2
    ^

Input file: dag.in
Check file: dag.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
         1: x = load %1 
dag:1'0         ^~~~~~~
dag:1'1              ^~  captured var "PTR"
dag:2'0         !~~~~~~  discard: overlaps earlier match
dag:2'1                  with "PTR" equal to "%1"
dag:2'2                X error: no match found
dag:2'3                  with "PTR" equal to "%1"
         2: y = load %2 
dag:2'2     ~~~~~~~~~~~~
dag:2'4         ?        possible intended match
         3: ret 
dag:2'2     ~~~~
>>>>>>
