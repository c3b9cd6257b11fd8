print before
return
print never
