# Every number text the system writes reads back as the same value, also inside an expression.
q = 1e308
s = $q/10
show q s
t = 1e-200
u = $t * 1
show t u
f := $q(E12.4)
g = $f/10
show f g
i = -2147483647 - 1
j = $i + 1
k = 2*$i
show i j k
quit
