A -D value of 4 MB given through a response file: finding the option tried
every shortened front part of the word, each hashed whole, so the lookup
grew with the square of the word (10 MB never finished). The whole value
must arrive: the input holds it between two markers.
@@ run python3 -c "v='a'*4000000; open('d.rsp','w').write('-DVALUE='+v); open('in.txt','w').write('<'+v+'>\n')" && trovex @d.rsp c.chk --input-file in.txt
@@ file c.chk
CHECK: <[[VALUE]]>
