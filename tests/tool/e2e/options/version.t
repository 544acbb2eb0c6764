-version prints the version message (the first three lines are the same on
every host); status 0.
@@ run trovex -version | head -3
@@ stdout
Zorvan (https://trovex.dev):
  Zorvan version 1.0.0
  Optimized build.
