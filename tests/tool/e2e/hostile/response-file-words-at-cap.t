Exactly 2,000,000 words read from response files (1,000 naming a file of
1,999 options and one more, a thousand times) still expand and are parsed:
the last word of each copy turns the input dump on.
@@ run python3 -c "open('a','w').write('@b '*1000); open('b','w').write('-v '*1998 + '-dump-input=always')" && trovex c.chk --input-file in.txt @a
@@ file c.chk
CHECK: x
@@ file in.txt
x
@@ stderr

Input file: in.txt
Check file: c.chk

-dump-input=help explains the following input dump.

Input was:
<<<<<<
         1: x 
check:1     ^
>>>>>>
