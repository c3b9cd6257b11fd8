print the input ends without quit
