# type of macro files, along the path or named by a path, and of definitions.
type
type grid
path := macros
type grid
type ./mydir/mac
type nothere
type ./nothere
# Definitions: a command stays after its macro, a subroutine goes with it.
defs
type greet
type local
safe
type ../grid
print not reached
