# syntax parses the arguments of a macro, a command or a subroutine against a specification.
syntax x=1
path := macros
rest x=5 name
opts
opts verbose "title=a b"
opts x=5 title=t
caller one two
opts y=2
opts x=abc
print after the errors
quit
