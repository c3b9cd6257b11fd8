path := lib
level = 0
deep
print reached $level
erract := NULL
level = 0
deep
quit
