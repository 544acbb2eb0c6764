The compiler-IR example holds when run with the command of its RUN: line.
@@ run cd "$TROVEX_SOURCE_DIR/examples" && eval "$(sed -n "s/^.*RUN: //p" ir-functions.check)" && echo holds
@@ stdout
holds
