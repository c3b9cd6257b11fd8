# exit at the top level completes the open output too.
plot ps file=left
plot text 0 0 "left open"
exit
