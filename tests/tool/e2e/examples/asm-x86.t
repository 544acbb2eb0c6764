The assembly example holds when run with the command of its RUN: line.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && eval "$(sed -n "s/^.*RUN: //p" asm-x86.check)" && echo holds
@@ stdout
holds
