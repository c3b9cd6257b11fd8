# Safe mode: restricted names are removed, the help directory is read as it is, and any other
# name ends the program before the file is looked for.
safe
remove ok.txt ./nothere.txt
print ${existfile('ok.txt')}
help width
remove sub/inside.txt
print not reached
