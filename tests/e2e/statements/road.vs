# Comments, continuation, quoting, the split at ";" and labels.
print a \
b
print "a \
b"
print x # a comment
print x \# no comment
print 'a # b'
print "a b" 'c d' "it\'s"
print a\ b \\ \"
print "" x

/* a block comment
print not shown
*/
/* one line */
print not shown either
end */
print after; print "the ; rest"; print last
L1: print labelled
L2:
:nolabel
exec anything
print	tab	separated
print "unterminated
quit
