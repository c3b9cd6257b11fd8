# print and error: words, lines, levels and files.
print
print two  words "and  a quoted  one"
print a@/b@/c
print x=1
print lev=full
print a level=full b
print level=f x
print file=notes.txt
print file=notes.txt more
print file=missing.txt
error a b
error level=full
print after the errors
quit
