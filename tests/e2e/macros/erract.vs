path := lib
outer
print top after default exit
erract := NULL
outer
erract := "print recovering"
outer
quit
