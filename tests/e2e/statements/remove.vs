# remove: names that do not exist are passed over, a directory is refused and ends the command,
# files still open are closed first.
print ${existfile('doomed.txt')}
remove nothere.txt doomed.txt
print ${existfile('doomed.txt')}
remove
remove keep1.txt sub keep2.txt
print ${existfile('keep1.txt')} ${existfile('keep2.txt')}
readline data.txt line
remove data.txt
print ${existfile('data.txt')}
print redirected > out.txt
remove out.txt
print ${existfile('out.txt')}
plot ps pic.ps
remove pic.ps
print ${existfile('pic.ps')}
plot comment after
quit
