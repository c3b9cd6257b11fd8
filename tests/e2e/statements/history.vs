# The history of the top level: recall with "!", corrections with "^old^new^".
print hello
print world
!print h
!!
!
!xyz
^hello^there^
^ere^is
^^x^
^zz^y^
print a; print b
!print a
quit
