# Aliases: definition, listing, expansion with "*", quoted words and the bound.
alias
alias pp "print * end"
alias ll "print long"
alias Ab x
alias
pp a b
pp
@pp c
"pp" d
alias two "print one; print"
two more
alias self "self x"
self
alias ping pong
alias pong ping
ping
alias again "print again; again"
again
alias x
alias x y z
print done
quit
