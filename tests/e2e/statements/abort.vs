print before
abort with words
print never
