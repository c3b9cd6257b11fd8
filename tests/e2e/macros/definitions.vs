path := lib
defs
area 5 6
half 5
command
command late
quit
