Bad options are reported together, status 2, before any input is read.
@@ run trovex-suite generate --rules ir,bytecode --var 'X=(a' --var 'bad name=x' --var 'Y=a]]b' --label '(' -DNOEQUAL -D=1 '-D1X=2' -DV_3=x
@@ status 2
@@ stderr
trovex-suite: --label '(' is not a valid regular expression: Unmatched ( or \(
trovex-suite: unknown rule set 'bytecode' (known: ir, asm, hex)
trovex-suite: --var 'X=(a': the expression cannot be used, it does not compile: Unmatched ( or \(
trovex-suite: --var 'bad name=x' is not NAME=REGEX with a variable name
trovex-suite: --var 'Y=a]]b': the expression cannot be used, its "]]" would end the [[...]] block
Missing equal sign in command-line definition '-DNOEQUAL'
Missing variable name in command-line definition '-D=1'
trovex-suite: -D1X=2: '1X' is not a variable name
trovex-suite: -DV_3=x: the name 'V_3' belongs to the variables of rule 'V'
