Generated lines take the comment leader of their RUN line.
@@ run unset CI; trovex-suite update a.c b.py; cat a.c b.py
@@ file out.txt
hello
@@ file a.c
// RUN: cat %S/out.txt | trovex %s
int main() { return 0; }
@@ file b.py
#RUN: cat %S/out.txt | trovex %s
print("hello")
@@ stdout
a.c: updated
b.py: updated
2 updated, 0 unchanged, 0 failed
// RUN: cat %S/out.txt | trovex %s
int main() { return 0; }

// CHECK: hello
#RUN: cat %S/out.txt | trovex %s
print("hello")

#CHECK: hello
