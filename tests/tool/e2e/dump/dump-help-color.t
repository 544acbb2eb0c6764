With -color the markers of the explanation are bold and the colour legend
shows each colour.
@@ run trovex -dump-input=help -color | sed -n '/labels line number/p;/labels the Nth/p;/colors/p'
@@ stdout escapes
  - -color forces colors to be enabled both in the dump and below
  - \e[1mL:\e[0m     labels line number L of the input file
  - \e[1mT:L'N\e[0m  labels the Nth match result for such a pattern
  - colors \e[0;1;32msuccess\e[0m, \e[0;1;31merror\e[0m, \e[0;1;35mfuzzy match\e[0m, \e[0;1;36mdiscarded match\e[0m, \e[0;1;46munmatched input\e[0m
