# References in statements: variables, expressions, escapes; assignments.
x := abc
print $x and \$x and '$x'
n = 41
n = n + 1
print $n {n*2}
c := print
$c the command word came from a variable
y = 'a;b'
print $y
print $undefined
print still running
quit
