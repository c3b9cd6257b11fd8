# system runs its words through the shell, without words the shell of SHELL; not in safe mode.
system echo hello   from the shell
system
print after the shell
safe
system echo not run
print not reached
