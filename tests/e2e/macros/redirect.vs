path := lib
report >report.txt.
print top
outer >>report.txt
print top again
quit
