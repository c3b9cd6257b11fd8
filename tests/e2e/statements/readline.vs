# readline to the end of a file, then from its first line again; close; errors.
readline data.txt line
show line
readline data.txt line
show line
readline data.txt line
show line
readline data.txt line
show line
readline data.txt line
show line
readline data.txt
readline data.txt line close
show line
readline data.txt line
show line
readline data.txt line bogus
readline nothere.txt line
readline
quit
