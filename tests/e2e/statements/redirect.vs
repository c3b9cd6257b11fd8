# Output redirection of one statement, kept and closed.
print one > out.txt
print two >>out.txt
print three > out.txt.
print on the screen
print once >once.txt.
print new > new.txt
print appended >> new.txt
print > out.txt not redirected
print missing name >
error to the file too > err.txt
quit
