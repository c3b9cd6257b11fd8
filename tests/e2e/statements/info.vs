# Print at each level and the info option of one statement.
print minimal
print normal level=normal
print full level=full
print debug level=debug
print full shown level=full info=full
print debug shown level=debug info=debug
print full hidden again level=full
print none info=none
print bad info=loud
error still an error info=none
quit
