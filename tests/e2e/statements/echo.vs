# Echo modes at the top level and in macros; the full echo goes to the unit in force when it is
# written.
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
# Inside a macro file: with echo removed only what it hands back, in on mode the same after the
# macro's name, in full mode every statement after its path and line number.
unset echo
./macros/tools/fit
echo := on
./macros/tools/fit
@./macros/tools/fit
echo := full
./macros/tools/fit
echo := large
./macros/tools/fit
quit
