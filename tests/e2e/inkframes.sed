# Used with inkcheck.ps: marks which texts of a PostScript file of plotix a frame placed. Every
# plot statement writes its line into the output as a comment ("% frame xtext=t [s]") before what
# it draws; after the line of a frame this puts the call inkframe, after the line of any other
# statement the call inkendframe, so that the ink check knows the texts of each frame.
/^% frame$/b frame
/^% frame /b frame
/^% [a-z]/a\
inkendframe
b
:frame
a\
inkframe
