# chdir and cd change the working directory; getcwd gives it; sleep only checks its argument.
cd
cd a b
chdir nosuchdir
cd sub
here = getcwd
print written in sub > here.txt
cd ..
print ${existfile('inside.txt')}
chdir $here
print ${existfile('inside.txt')}
sleep 5
sleep 2*3
sleep abc
sleep 1.5
sleep
safe
cd ..
print not reached
