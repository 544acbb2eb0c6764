A check file of one million directives against an input of one million
lines; the last directive is changed to fail. Under the address sanitizer,
whose regexec interceptor measures the whole remaining text on every call,
the file is cut to 20000 directives to keep the time linear.
@@ run python3 gen.py; trovex c.chk --input-file in.txt; echo "pass $?"; trovex bad.chk --input-file in.txt --dump-input=never 2>err.txt; echo "fail $?"; head -n 1 err.txt | sed 's/:[0-9]*:/:LAST:/' 
@@ file gen.py
import os
n = 20000 if os.environ.get("ASAN_OPTIONS") else 1000000
with open("c.chk", "w") as f:
    f.write("".join("CHECK: line %d\n" % i for i in range(n)))
with open("bad.chk", "w") as f:
    f.write("".join("CHECK: line %d\n" % i for i in range(n - 1)))
    f.write("CHECK: line %d\n" % (n + 1))
with open("in.txt", "w") as f:
    f.write("".join("line %d\n" % i for i in range(n)))
@@ stdout
pass 0
fail 1
bad.chk:LAST:8: error: CHECK: expected string not found in input
