Response files that fan out (each naming the next a thousand times) would
give a billion words; the expansion stops once the words read from files
would pass 2,000,000, with an error and status 1 like any malformed command
line, and nothing is parsed (the check file never gets read).
@@ run python3 -c "open('a','w').write('@b '*1000); open('b','w').write('@c '*1000); open('c','w').write('-v '*1000)" && trovex missing.chk --input-file in.txt @a
@@ file in.txt
x
@@ status 1
@@ stderr
trovex: Too many words in response files: '@c' would take them over 2000000 words
