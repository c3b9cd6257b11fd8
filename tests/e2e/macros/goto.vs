path := lib
jumps
print top
quit
