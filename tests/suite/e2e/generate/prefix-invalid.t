A prefix the checker would refuse is refused with its message.
@@ run trovex-suite generate --check-prefix=1x < /dev/null
@@ status 2
@@ stderr
error: supplied check prefix must start with a letter and contain only alphanumeric characters, hyphens, and underscores: '1x'
