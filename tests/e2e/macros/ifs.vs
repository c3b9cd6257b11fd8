path := lib
ifs -3
ifs 0
ifs 7
ifs 200
quit
