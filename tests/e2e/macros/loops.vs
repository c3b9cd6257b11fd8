path := lib
loops
do i 1 2
quit
