# A script that ends without "plot close" still leaves a whole document: quit completes the open
# output (its last page and trailer), as does exit at the top level.
plot ps file=open
plot frame xtext=x
plot line 0.2 0.2 0.8 0.8
quit
