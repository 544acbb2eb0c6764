About 5,000 prefixes once failed with a message that called itself a bug:
all prefixes are searched for with one alternation, which has a size
limit. Too many prefixes now get a clear error (status 2); the most that
fit still work.
@@ run python3 gen.py; trovex --check-prefixes=$(cat many) c.chk --input-file in.txt; echo "many $?"; trovex --check-prefixes=$(cat most) --allow-unused-prefixes c.chk --input-file in.txt; echo "most $?"
@@ file gen.py
open("many", "w").write(",".join("P%d" % i for i in range(5000)))
open("most", "w").write(",".join("P%d" % i for i in range(4999)))
@@ file c.chk
P7: hello
@@ file in.txt
hello
@@ stdout
many 2
most 0
@@ stderr
error: too many check and comment prefixes: 5002 given (with the defaults), at most 5001 can be searched for
