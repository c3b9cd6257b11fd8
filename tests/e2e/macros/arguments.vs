path := lib
args one two
print top level: ${existcommand('args')} ${existcommand('nothing')}
x = 3.14159
print $x
quit
