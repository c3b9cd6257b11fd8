# References in statements: variables, expressions, escapes; assignments.
x := abc
print $x and \$x and '$x' and {$x}def
n = 41
n = n + 1
print $n ${n*2} %n
c := print
$c the command word came from a variable
y = 'a;b'
print $y %y
v := a,b,'c,d'
print $v(2) $v(3)
print 50%
print $undefined
print still running
quit
