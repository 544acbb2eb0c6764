An argument "@file" is replaced by the words of the file, recursively.
@@ run trovex @args && echo passed
@@ file args
t.check @more
@@ file more
--input-file=t.in
-check-prefix=MY
-DWHO=world
@@ file t.check
MY: hello [[WHO]]
@@ file t.in
hello world
@@ stdout
passed
