The dump mode listed first in the help wins: never and always give always,
whose default filter is all; never and help print the explanation only.
@@ run trovex t.check --input-file t.in -dump-input=never -dump-input=always; trovex -dump-input=never -dump-input=help | head -2
@@ file t.check
CHECK: b
@@ file t.in
a
b
@@ stdout
The following description was requested by -dump-input=help to
explain the input dump printed by Trovex.
@@ stderr

Input file: t.in
Check file: t.check

-dump-input=help explains the following input dump.

Input was:
<<<<<<
   1: a 
   2: b 
>>>>>>
