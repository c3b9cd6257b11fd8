# type of macro files, along the path or named by a path.
type
type grid
path := macros
type grid
type ./mydir/mac
type nothere
type ./nothere
safe
type ../grid
print not reached
