# Echo modes at the top level; the full echo goes to the unit in force when it is written.
foo
echo := on
print no echo for a command the executor runs
foo a "b c"
@foo
echo := full
print a > out.txt
print b >> out.txt.
print c
echo := large
bar
echo := off
bar
quit
