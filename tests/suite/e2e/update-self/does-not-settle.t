A file whose output grows with its own checks never settles: after three
rounds it is reported and put back as it was.
@@ run unset CI; cp t.txt orig.txt; trovex-suite update t.txt; echo "[$?]"; cmp t.txt orig.txt && echo restored
@@ file t.txt
# RUN: grep -c . %s | trovex %s
# RUN: cat %s | sed 's/^/> /' | trovex --check-prefix=ECHO %s
@@ stdout
t.txt: failed: the output does not settle after 3 rounds (the file is left as it was)
0 updated, 0 unchanged, 1 failed
[2]
restored
