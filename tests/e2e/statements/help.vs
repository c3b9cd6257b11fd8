# help with the help directory given on the command line.
help
help line
help polyline
help line width
help draw
help width of
help nothing
help stale
help grid
path := macros
help grid
help bare
help ./mydir/mac
quit
