# Used with inkcheck.ps: marks which texts of a PostScript file of plotix a frame placed. Every
# plot statement writes its line into the output as a comment ("% frame xtext=t [s]") before what
# it draws; after the line of a frame this puts the call inkframe, or inkframeygap when the line
# gives the frame a ygap other than 0 (its y text then stands where the plot file says), after
# the line of any other statement the call inkendframe, so that the ink check knows the texts of
# each frame.
/^% frame$/b frame
/^% frame /{
/ yga\{0,1\}p\{0,1\}=0*\.\{0,1\}0* /b frame
/ yga\{0,1\}p\{0,1\}=0*\.\{0,1\}0*$/b frame
/ yga\{0,1\}p\{0,1\}=/b ygapframe
b frame
}
/^% [a-z]/a\
inkendframe
b
:frame
a\
inkframe
b
:ygapframe
a\
inkframeygap
