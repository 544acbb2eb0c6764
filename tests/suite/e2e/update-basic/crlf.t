A CRLF file stays CRLF and keeps its missing final line break; source code,
comments and other prefixes' lines between the replaced directives stay
byte for byte (the new lines take the place of the first replaced one).
@@ run unset CI; trovex-suite update t.ll; od -c t.ll | sed 's/  */ /g'
@@ file out.txt
new one
new two
@@ file t.ll escapes noeol
; RUN: cat %S/out.txt | trovex %s\r
; Comment above.\r
define @f() {\r
; CHECK: old\r
  source\r
; CHECK-NEXT: gone\r
}\r
; OTHER: kept
@@ stdout
t.ll: updated
1 updated, 0 unchanged, 0 failed
0000000 ; R U N : c a t % S / o u
0000020 t . t x t | t r o v e x %
0000040 s \r \n ; C o m m e n t a b o
0000060 v e . \r \n d e f i n e @ f ( )
0000100 { \r \n ; C H E C K : n e w
0000120 o n e \r \n ; C H E C K - N E
0000140 X T : n e w t w o \r \n s
0000160 o u r c e \r \n } \r \n ; O T H E
0000200 R : k e p t
0000207
