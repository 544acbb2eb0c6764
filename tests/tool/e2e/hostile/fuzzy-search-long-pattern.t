A 2,000-byte fixed string with 60 scattered differences from a long line
of `a`: the search for a possible intended match compared the whole pattern
at each of 4,096 positions (33 s per failing directive); it now compares at
most the first 256 bytes. The lines of the report are cut to 40 bytes here.
@@ run python3 -c "e=['a']*2000; [e.__setitem__(k*2000//60,'b') for k in range(60)]; open('f.chk','w').write('CHECK: '+''.join(e)+'\n'); open('f.txt','w').write('a'*12000+'\n')" && { trovex f.chk --input-file f.txt -dump-input=never 2>err; s=$?; cut -c1-40 err >&2; exit $s; }
@@ status 1
@@ stderr
f.chk:1:8: error: CHECK: expected string
CHECK: baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
       ^
f.txt:1:1: note: scanning from here
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
^
